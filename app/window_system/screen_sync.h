#pragma once

class QWidget;

// Brings a frame that the display area has just drawn onto the screen before the frame loop
// goes on to its pause, so that every frame is seen for the whole of its pass. On X11 there is
// nothing to do: Qt hands the pixels to the X server as it draws, and the server shows them at
// once. A Wayland compositor gets them only when the connection is flushed, and shows them at
// its next repaint.
class ScreenSync {
public:
    virtual ~ScreenSync() = default;

    // Called just before and just after `area` draws a new frame.
    virtual void frameWillBeDrawn(const QWidget& /*area*/) {}
    virtual void frameDrawn() {}
};
