#pragma once

#include <chrono>

class QWidget;

// Brings a frame that the display area has just drawn onto the screen at once, so that the
// compositor shows it at its next repaint even when a long pause follows, and tells the area
// when the screen has yet to show the frame before. On X11 there is nothing to do: Qt hands the
// pixels to the X server as it draws, and the server shows them at once. A Wayland compositor
// gets them only when the connection is flushed.
class ScreenSync {
public:
    virtual ~ScreenSync() = default;

    // Whether a frame drawn now would be seen: false while the screen has yet to show the one
    // drawn before, which the new one would replace unseen.
    virtual bool screenTakesFrame() { return true; }
    // Called just before and just after `area` draws a new frame.
    virtual void frameWillBeDrawn(const QWidget& /*area*/) {}
    virtual void frameDrawn() {}
    // The time between two repaints of the screen that shows `area`: frames drawn closer
    // together than this are never all seen. Zero where no screen shows them.
    virtual std::chrono::nanoseconds refreshInterval(const QWidget& /*area*/) const { return {}; }
};
