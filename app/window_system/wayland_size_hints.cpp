/*
 * Gives the window's toplevel the same minimum and maximum size, so the compositor keeps it at one
 * size; without a toplevel nothing is sent.
 */
#include "wayland_size_hints.h"

#include "qt_platform.h"

#include <QWindow>

#include "xdg-shell-client-protocol.h"

void tellCompositorTheFixedSize(QWindow& window, QSize size) {
    xdg_toplevel* toplevel = waylandToplevel(window);
    if (!toplevel)
        return;
    xdg_toplevel_set_min_size(toplevel, size.width(), size.height());
    xdg_toplevel_set_max_size(toplevel, size.width(), size.height());
}
