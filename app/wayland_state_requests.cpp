#include "wayland_state_requests.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "xdg-shell-client-protocol.h"

void takeBackLargerStateRequests(QWindow& window) {
    QObject::connect(&window, &QWindow::windowStateChanged, &window,
                     [&window](Qt::WindowState state) {
                         if (state != Qt::WindowMaximized && state != Qt::WindowFullScreen)
                             return;
                         auto* toplevel = static_cast<xdg_toplevel*>(
                             QGuiApplication::platformNativeInterface()->nativeResourceForWindow(
                                 "xdg_toplevel", &window));
                         if (!toplevel)
                             return;
                         // Qt believes the window is still in its normal state, so it would send
                         // nothing for its own way back: the request goes straight to the toplevel.
                         if (state == Qt::WindowMaximized)
                             xdg_toplevel_unset_maximized(toplevel);
                         else
                             xdg_toplevel_unset_fullscreen(toplevel);
                         window.setWindowStates(Qt::WindowNoState);
                     });
}
