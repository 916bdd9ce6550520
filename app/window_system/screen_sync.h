#pragma once

#include <chrono>

class QWidget;

// Brings a frame that the display area has just drawn onto the screen at once, so that the
// compositor shows it at its next repaint even when a long pause follows. On X11 there is
// nothing to do: Qt hands the pixels to the X server as it draws, and the server shows them at
// once. A Wayland compositor gets them only when the connection is flushed.
class ScreenSync {
public:
    virtual ~ScreenSync() = default;

    // Called just after the display area has drawn a new frame.
    virtual void frameDrawn() {}
    // The time between two repaints of the screen that shows `area`: frames drawn closer
    // together than this are never all seen. Zero where no screen shows them.
    virtual std::chrono::nanoseconds refreshInterval(const QWidget& /*area*/) const { return {}; }
};
