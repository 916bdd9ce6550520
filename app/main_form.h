#pragma once

#include "display_area.h"
#include "held_input.h"
#include "input_handlers.h"
#include "loop_seams.h"
#include "motion_state.h"
#include "picture_holders.h"
#include "screen_sync.h"
#include "shown_frame_grouping.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class ProgramWindow;

// MainForm, Picture1, Frames, FrameDelay, MotionState and the On… handlers are the design's names.

// The program's only window: the display area, the picture holders, the frame table and the
// motion record. Its activation handler runs the set-up and then the frame loop, which
// carries all of the program's event handling in one pump a pass. The loop's input buffer and
// its timing are the form's: the display area only turns Qt's events into calls of the form.
class MainForm : public QWidget, private InputHandlers {
    Q_OBJECT

public:
    static const QString Caption;
    // The display area's full width, and its rows down to the one below the picture: the
    // window shows the top edge, the picture and a row of the area's background. The window
    // keeps this one size, but where the window system imposes another (a tiling layout), the
    // view of this size sits centred in it, or shrinks to fit.
    static constexpr int RowsBelowPicture = 1;
    static constexpr QSize ClientSize{DisplayArea::OuterSize.width(),
                                      DisplayArea::BorderWidth + FrameSize.height() +
                                          RowsBelowPicture};

    // Makes the form the content of `window`, which owns it from now on and holds it at the
    // client size; with `screenSync` in place of the window's own where one is given (a
    // test's screen, say).
    static MainForm& makeIn(ProgramWindow& window, PictureHolders holders, LoopSeams seams,
                            std::unique_ptr<ScreenSync> screenSync = nullptr);
    ~MainForm() override;

    // Runs once, on the first activation: the set-up, the start values, then the frame loop.
    // Returns only once a fake end of the program has been asked for.
    void OnActivate();

    DisplayArea& picture1() { return *Picture1; }
    const DisplayArea& picture1() const { return *Picture1; }
    const PictureHolders& holders() const { return holders_; }
    const std::array<const QImage*, FrameCount>& frames() const { return Frames; }
    const MotionState& motion() const { return motion_; }

    QSize sizeHint() const override { return ClientSize; }

protected:
    bool event(QEvent* event) override;
    // Follows the scale of the top-level window: the picture surface is made again at a new one.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    MainForm(PictureHolders holders, LoopSeams seams, std::unique_ptr<ScreenSync> screenSync);
    // Once the window holds the form: the window system's own path for the pictures, and the
    // first picture on show.
    void showFirstPicture(const ProgramWindow& window);
    // Places the view in the form at its size, and the pictures' path where it now lies.
    void placeView();
    // The window system's path draws pictures at their own size at one place of the window:
    // made again wherever the view comes to lie, and none while the pictures are shrunk.
    void placePictureSurface();

    void OnKeyChar(std::int16_t code) override;
    void OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x,
                       float y) override;
    void OnClick() override;
    void OnDoubleClick() override;

    void runPass();
    void FrameDelay();
    void endProgram(int status);

    LoopSeams seams_;
    PictureHolders holders_;
    std::array<const QImage*, FrameCount> Frames{};
    MotionState motion_;
    // The viewer's input to the picture, held back while the loop pauses.
    HeldInput input_{*this};
    std::unique_ptr<ScreenSync> screenSync_;
    ShownFrameGrouping grouping_;
    ShownPasses shownPasses_;  // the passes the frame on show stands for
    MotionState beforePasses_; // the motion as the first of them found it
    const ProgramWindow* window_ = nullptr;
    // The view's top-left in the window for which the picture surface was made, if one was.
    std::optional<QPoint> surfaceAt_;
    // The top-level window's scale, watched from its first showing; none before.
    double scale_ = 0;
    // Shows the display area's rows down to the one below the picture, and nothing of it
    // beyond: the area runs past the view's bottom edge.
    QWidget* view_;
    DisplayArea* Picture1;
    bool started_ = false;
    bool ended_ = false;
};
