#pragma once

#include <QPointF>

class QMargins;
class QWindow;
struct wl_display;
struct wl_surface;
struct xdg_toplevel;

// The one place that reaches into Qt's platform plugins (Qt's private qpa API), for what Qt
// offers no public way to do. Null results and zero scales stand for "not on Wayland" or "not
// made yet".

// The connection Qt's Wayland platform runs on.
wl_display* waylandDisplay();
// The surface, and its role as a top-level window, that Qt made for `window`.
wl_surface* waylandSurface(QWindow& window);
xdg_toplevel* waylandToplevel(QWindow& window);
// The scale at which the window system draws `window`: its device pixel ratio without the
// scale that Qt applies on top of it itself (QT_SCALE_FACTOR).
double windowSystemScale(const QWindow& window);
// Tells Qt that the left button was let go over `window`, where the window system keeps the
// release to itself (a move of the window that it runs).
void tellLeftButtonReleased(QWindow& window, QPointF local, QPointF global);
// Qt's own request to a Wayland window that `margins` of its surface lie outside the window: Qt
// then gives the compositor the window's geometry without them, and grows or shrinks the
// surface by the change, keeping the window's geometry. Null where Qt does not run on Wayland.
using WindowMarginsSetter = void (*)(QWindow*, const QMargins&);
WindowMarginsSetter waylandWindowMarginsSetter();
