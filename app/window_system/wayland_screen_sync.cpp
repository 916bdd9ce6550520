#include "wayland_screen_sync.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <poll.h>
#include <wayland-client.h>

namespace {

using Clock = std::chrono::steady_clock;

// A compositor answers within a refresh or two of its screen. It does not answer at all while
// the window cannot be seen (minimised, or on another workspace): the frame loop then goes on
// after this long, instead of standing still until the window is seen again.
constexpr std::chrono::milliseconds LongestWaitForScreen{100};

void* nativeResource(const char* name, QWindow* window = nullptr) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

} // namespace

WaylandScreenSync::WaylandScreenSync()
    : display_(static_cast<wl_display*>(nativeResource("wl_display"))),
      queue_(display_ ? wl_display_create_queue(display_) : nullptr) {}

WaylandScreenSync::~WaylandScreenSync() {
    forgetCallback();
    if (queue_)
        wl_event_queue_destroy(queue_);
}

void WaylandScreenSync::frameWillBeDrawn(const QWidget& area) {
    forgetCallback();
    // The display area draws into the surface of the top-level window it is in.
    QWindow* window = area.window()->windowHandle();
    if (!queue_ || !window || !window->isExposed())
        return;
    auto* surface = static_cast<wl_surface*>(nativeResource("surface", window));
    if (!surface)
        return;
    // The request goes on Qt's own surface, but its answer must come to our queue: Qt's event
    // loop, which dispatches the surface's default queue, does not run until the pause is over.
    auto* ours = static_cast<wl_surface*>(wl_proxy_create_wrapper(surface));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue_);
    callback_ = wl_surface_frame(ours);
    wl_proxy_wrapper_destroy(ours);
    static constexpr wl_callback_listener listener{.done = &WaylandScreenSync::onFrameDone};
    wl_callback_add_listener(callback_, &listener, this);
}

void WaylandScreenSync::frameDrawn() {
    if (callback_)
        waitForFrameDone(Clock::now() + LongestWaitForScreen);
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

void WaylandScreenSync::waitForFrameDone(Clock::time_point deadline) {
    // Qt's own event thread reads the same connection; libwayland lets several readers take
    // turns through prepare_read, read_events and cancel_read.
    while (callback_) {
        if (wl_display_prepare_read_queue(display_, queue_) != 0) {
            if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
                return;
            continue;
        }
        wl_display_flush(display_);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0};
        if (left.count() > 0 && poll(&readable, 1, static_cast<int>(left.count()) + 1) > 0) {
            if (wl_display_read_events(display_) < 0)
                return;
        } else {
            wl_display_cancel_read(display_);
        }
        // A broken connection is Qt's to report, at the next pump.
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0 || Clock::now() >= deadline)
            return;
    }
}
