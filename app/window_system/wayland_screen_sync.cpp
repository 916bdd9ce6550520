#include "wayland_screen_sync.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

WaylandScreenSync::WaylandScreenSync()
    : display_(static_cast<wl_display*>(
          QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"))) {
}

void WaylandScreenSync::frameDrawn() {
    // A full socket (the compositor is behind) keeps the rest for Qt's next flush; a broken
    // connection is Qt's to report, at the next pump.
    if (display_)
        wl_display_flush(display_);
}

std::chrono::nanoseconds WaylandScreenSync::refreshInterval(const QWidget& area) const {
    return display_ ? ScreenRefreshSync::refreshInterval(area) : std::chrono::nanoseconds{};
}
