/*
 * Wraps Qt's platform native interface in free functions returning plain native handles, a scale
 * or a function pointer. Each returns null or zero when Qt has no native interface or nothing for
 * the name or window asked for.
 */
#include "qt_platform.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

namespace {
// Looks `name` up for `window`, or for the whole platform integration when no window is given.
void* resource(const char* name, QWindow* window = nullptr) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}
} // namespace

wl_display* waylandDisplay() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0) && QT_CONFIG(wayland)
    // From Qt 6.5 with Wayland support, the display comes from Qt's public native interface, which
    // is null off Wayland.
    const auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
#else
    return static_cast<wl_display*>(resource("wl_display"));
#endif
}

wl_surface* waylandSurface(QWindow& window) {
    return static_cast<wl_surface*>(resource("surface", &window));
}

xdg_toplevel* waylandToplevel(QWindow& window) {
    return static_cast<xdg_toplevel*>(resource("xdg_toplevel", &window));
}

double windowSystemScale(const QWindow& window) {
    // A window not yet created has no platform window, so its scale reads 0.
    return window.handle() ? window.handle()->devicePixelRatio() : 0;
}

void tellLeftButtonReleased(QWindow& window, QPointF local, QPointF global) {
    // NoButton as the buttons still held and LeftButton as the one that changed make this a
    // left-button release.
    QWindowSystemInterface::handleMouseEvent(&window, local, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
}

WindowMarginsSetter waylandWindowMarginsSetter() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    // Qt hands out its function with the type of another, the way it took it in.
    return reinterpret_cast<WindowMarginsSetter>(reinterpret_cast<void*>(
        native->nativeResourceFunctionForWindow(QByteArrayLiteral("setmargins"))));
}
