/*
 * Reaches Qt's Wayland objects through its platform native interface, and makes a compositor
 * registry whose events arrive on a queue the caller owns rather than Qt's.
 */
#include "wayland_native.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

void* waylandNativeResource(const char* name, QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

wl_registry* registryOnQueue(wl_display* display, wl_event_queue* queue) {
    // The registry takes the queue of the proxy it is made from, so a wrapper carries `queue`
    // without moving Qt's display; once the registry exists the wrapper is no longer needed.
    auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
    wl_registry* registry = wl_display_get_registry(ours);
    wl_proxy_wrapper_destroy(ours);
    return registry;
}

WindowMarginsSetter waylandWindowMarginsSetter() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    // Qt hands out its function with the type of another, the way it took it in.
    return reinterpret_cast<WindowMarginsSetter>(reinterpret_cast<void*>(
        native->nativeResourceFunctionForWindow(QByteArrayLiteral("setmargins"))));
}
