#include "wayland_screen_sync.h"

#include "qt_platform.h"

#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

WaylandScreenSync::WaylandScreenSync() : display_(waylandDisplay()) {}

void WaylandScreenSync::frameWillBeDrawn(const QWidget& area) {
    shown_.forget();
    // The display area draws into the surface of the top-level window it is in; the request
    // goes with the commit of this frame.
    QWindow* window = area.window()->windowHandle();
    if (!display_ || !window || !window->isExposed())
        return;
    if (auto* surface = waylandSurface(*window))
        shown_.ask(surface);
}

void WaylandScreenSync::frameDrawn() {
    // A full socket (the compositor is behind) keeps the rest for Qt's next flush; a broken
    // connection is Qt's to report.
    if (display_)
        wl_display_flush(display_);
}

std::chrono::nanoseconds WaylandScreenSync::refreshInterval(const QWidget& area) const {
    return display_ ? ScreenRefreshSync::refreshInterval(area) : std::chrono::nanoseconds{};
}
