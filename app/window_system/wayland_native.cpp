#include "wayland_native.h"

#include <wayland-client.h>

wl_registry* registryOnQueue(wl_display* display, wl_event_queue* queue) {
    auto* ours = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue);
    wl_registry* registry = wl_display_get_registry(ours);
    wl_proxy_wrapper_destroy(ours);
    return registry;
}
