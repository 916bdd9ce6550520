#pragma once

#include "view_placement.h"

#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <cmath>

// Where the program's client area lies in the X window whose pixels the test reads and into
// which it moves the pointer: on X11 the program's own window; on Wayland weston's output
// window, where the compositor placed the client area and drew it at the output's scale.
struct ClientView {
    xcb_window_t window = XCB_WINDOW_NONE;
    QPoint origin;
    double scale = 1;

    // The screen pixel whose area holds the client pixel's top-left corner: at a scale that is
    // no whole number, the pointer there is still over that client pixel.
    QPoint toWindow(QPoint client) const {
        return origin + QPoint(static_cast<int>(std::ceil(client.x() * scale)),
                               static_cast<int>(std::ceil(client.y() * scale)));
    }
    // The screen pixels that Qt fills for the client rectangle.
    QRect toWindow(const QRect& client) const {
        const DeviceSpan x = deviceSpan(client.x(), client.width(), scale);
        const DeviceSpan y = deviceSpan(client.y(), client.height(), scale);
        return QRect(x.start, y.start, x.length, y.length).translated(origin);
    }
};
