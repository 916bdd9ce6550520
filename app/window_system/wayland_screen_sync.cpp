#include "wayland_screen_sync.h"

#include "wayland_native.h"

#include <QWidget>
#include <QWindow>

#include <poll.h>
#include <wayland-client.h>

WaylandScreenSync::WaylandScreenSync()
    : display_(static_cast<wl_display*>(waylandNativeResource("wl_display"))),
      queue_(display_ ? wl_display_create_queue(display_) : nullptr) {}

WaylandScreenSync::~WaylandScreenSync() {
    forgetCallback();
    if (queue_)
        wl_event_queue_destroy(queue_);
}

bool WaylandScreenSync::screenTakesFrame() {
    if (callback_)
        readAnswersWithoutWaiting();
    return !callback_ || std::chrono::steady_clock::now() - askedAt_ >= LongestWaitForScreen;
}

void WaylandScreenSync::frameWillBeDrawn(const QWidget& area) {
    forgetCallback();
    // The display area draws into the surface of the top-level window it is in.
    QWindow* window = area.window()->windowHandle();
    if (!queue_ || !window || !window->isExposed())
        return;
    auto* surface = static_cast<wl_surface*>(waylandNativeResource("surface", window));
    if (!surface)
        return;
    // The request goes on Qt's own surface, so that it belongs to the commit of this frame, but
    // its answer comes to our queue.
    auto* ours = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue_);
    callback_ = wl_surface_frame(ours);
    wl_proxy_wrapper_destroy(ours);
    static constexpr wl_callback_listener listener{.done = &WaylandScreenSync::onFrameDone};
    wl_callback_add_listener(callback_, &listener, this);
    askedAt_ = std::chrono::steady_clock::now();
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

void WaylandScreenSync::onFrameDone(void* data, wl_callback*, unsigned) {
    static_cast<WaylandScreenSync*>(data)->forgetCallback();
}

void WaylandScreenSync::forgetCallback() {
    // An answer that comes after this is dropped with the proxy.
    if (callback_)
        wl_callback_destroy(callback_);
    callback_ = nullptr;
}

void WaylandScreenSync::readAnswersWithoutWaiting() {
    // Qt's own event thread reads the same connection; libwayland lets several readers take
    // turns through prepare_read, read_events and cancel_read. A broken connection is Qt's to
    // report, at the next pump.
    if (wl_display_prepare_read_queue(display_, queue_) != 0) {
        wl_display_dispatch_queue_pending(display_, queue_);
        return;
    }
    pollfd readable{.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, 0) > 0)
        wl_display_read_events(display_);
    else
        wl_display_cancel_read(display_);
    wl_display_dispatch_queue_pending(display_, queue_);
}
