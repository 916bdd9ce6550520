#pragma once

#include "display_area.h"
#include "frame_loop.h"
#include "input_times.h"
#include "loop_seams.h"
#include "motion_state.h"
#include "picture_holders.h"
#include "screen_sync.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class ProgramWindow;

// MainForm, Picture1, Frames, MotionState and the On… handlers are the design's names.

// The program's only window: the display area, the picture holders, the frame table and the
// frame loop with its motion record. Its activation handler runs the set-up, one entry of the
// frame table a turn of Qt's event loop, and then starts the frame loop, which Qt's event loop
// runs from then on: the form hands the loop each input of the display area with the time it
// came, wakes at the one deadline the loop asks for, and shows the frame the loop says.
class MainForm : public QWidget {
    Q_OBJECT

public:
    static const QString Caption;
    // The display area's full width, and its rows down to the one below the picture: the
    // window shows the top edge, the picture and a row of the area's background. The window
    // keeps this one size, but where the window system imposes another (a tiling layout), the
    // view of this size sits centred in it, or shrinks to fit.
    static constexpr int RowsBelowPicture = 1;
    static constexpr QSize ClientSize{DisplayArea::OuterSize.width(), DisplayArea::BorderWidth +
                                                                          FrameSize.height() +
                                                                          RowsBelowPicture};

    // Makes the form the content of `window`, which owns it from now on and holds it at the
    // client size; with `screenSync` in place of the window's own where one is given (a
    // test's screen, say).
    static MainForm& makeIn(ProgramWindow& window, PictureHolders holders, LoopSeams seams,
                            std::unique_ptr<ScreenSync> screenSync = nullptr);
    ~MainForm() override;

    // Runs once, on the first activation: the set-up, then the start of the frame loop.
    void OnActivate();

    DisplayArea& picture1() { return *Picture1; }
    const DisplayArea& picture1() const { return *Picture1; }
    const PictureHolders& holders() const { return holders_; }
    const std::array<const QImage*, FrameCount>& frames() const { return Frames; }
    const MotionState& motion() const { return loop_.motion(); }
    const FrameLoop& loop() const { return loop_; }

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

    // The set-up from entry `i` of the frame table on: each entry, then a turn of the event loop.
    void fillFrames(int i);
    void startFrameLoop();
    // Runs the frame loop up to now, shows its frame where the screen can show another, and
    // arms the deadline for when the loop must run next; `woke` is the time it was armed for,
    // where it woke the loop.
    void runFrameLoop(std::optional<FrameLoop::Time> woke = std::nullopt);
    // An input of the display area, stamped by the window system.
    void takeInput(quint64 stamp, const Input& input);
    // The pump of the pass during which an input came hands it on.
    void handOn(const Input& input);

    void OnKeyChar(std::int16_t code);
    void OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    void OnClick();
    void OnDoubleClick();
    // Ends the program through Qt's event loop, which then returns with `status`.
    void endProgram(int status);

    LoopSeams seams_;
    PictureHolders holders_;
    // Every picture, seen by the window system's picture surface from the first, before the
    // set-up fills Frames.
    std::array<const QImage*, FrameCount> pictures_{};
    std::array<const QImage*, FrameCount> Frames{};
    FrameLoop loop_{[this](const Input& input) { handOn(input); }};
    InputTimes inputTimes_;
    std::unique_ptr<Deadline> deadline_;
    std::optional<FrameLoop::Time> wake_; // what the deadline is armed for
    std::unique_ptr<ScreenSync> screenSync_;
    FrameLoop::Shown shown_;
    const ProgramWindow* window_ = nullptr;
    // The view's top-left in the window for which the picture surface was made, if one was.
    std::optional<QPoint> surfaceAt_;
    // The top-level window's scale, watched from its first showing; none before.
    double scale_ = 0;
    // Shows the display area's rows down to the one below the picture, and nothing of it
    // beyond: the area runs past the view's bottom edge.
    QWidget* view_;
    DisplayArea* Picture1;
    bool activated_ = false;
};
