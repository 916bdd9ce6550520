#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a window at its one size, and has its top-level window offer the window system nothing
// else. The size hints tell every window manager so, yet some maximize or fullscreen a window
// all the same (an X11 window manager from its own menu, a compositor from its own keys): a
// state that the window system imposes is turned back at once.
class FixedSizeWindow : public QObject {
public:
    // `window` is the top-level window, or the one window inside a frame of the program's own
    // (which then takes its least size from it; see wayland_window_frame.h).
    FixedSizeWindow(QWidget& window, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& topLevel_;
};
