#pragma once

#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

// Where the program's client area lies in the X window whose pixels the test reads and into
// which it moves the pointer: on X11 the program's own window; on Wayland weston's output
// window, where the compositor placed the client area and drew it at the output's scale.
struct ClientView {
    xcb_window_t window = XCB_WINDOW_NONE;
    QPoint origin;
    int scale = 1;

    QPoint toWindow(QPoint client) const { return origin + client * scale; }
    QRect toWindow(const QRect& client) const {
        return {toWindow(client.topLeft()), client.size() * scale};
    }
};
