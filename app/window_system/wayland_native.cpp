#include "wayland_native.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

void* waylandNativeResource(const char* name, QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return nullptr;
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}
