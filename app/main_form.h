#pragma once

#include "display_area.h"
#include "fixed_size_guard.h"
#include "input_handlers.h"
#include "motion_state.h"
#include "picture_holders.h"
#include "loop_seams.h"
#include "screen_sync.h"
#include "x11_window_loss_watch.h"

#include <QWidget>

#include <array>
#include <memory>

// The program's only window: the display area, the picture holders, the frame table and the
// motion record. Its activation handler runs the set-up and then the frame loop, which
// carries all of the program's event handling in one pump a pass.
class MainForm : public QWidget, private InputHandlers {
    Q_OBJECT

public:
    static const QString Caption;

    // A top-level window, or with `frame` a window inside that frame of the program's own.
    MainForm(PictureHolders holders, Platform platform, QWidget* frame = nullptr);

    // Runs once, on the first activation: the set-up, the start values, then the frame loop.
    // Returns only once a fake end of the program has been asked for.
    void OnActivate();

    DisplayArea& picture1() { return *Picture1; }
    const DisplayArea& picture1() const { return *Picture1; }
    const PictureHolders& holders() const { return holders_; }
    const std::array<const QImage*, FrameCount>& frames() const { return Frames; }
    const MotionState& motion() const { return motion_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnKeyChar(std::int16_t code) override;
    void OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x,
                       float y) override;
    void OnClick() override;
    void OnDoubleClick() override;

    void runPass();
    void FrameDelay();
    void endProgram(int status);

    Platform platform_;
    PictureHolders holders_;
    std::array<const QImage*, FrameCount> Frames{};
    MotionState motion_;
    std::unique_ptr<ScreenSync> screenSync_;
    DisplayArea* Picture1;
    WindowLossFilter windowLoss_;
    FixedSizeWindow fixedSize_;
    bool started_ = false;
    bool ended_ = false;
};
