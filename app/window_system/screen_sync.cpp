/*
 * Picks the Wayland sync on Qt's wayland platform, and the base sync that does nothing elsewhere.
 */
#include "screen_sync.h"

#include "wayland_screen_sync.h"

#include <QGuiApplication>

std::unique_ptr<ScreenSync> makeScreenSync(const QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return std::make_unique<WaylandScreenSync>(window);
    return std::make_unique<ScreenSync>();
}
