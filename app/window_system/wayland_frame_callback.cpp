/*
 * Asks for a frame callback on a surface's next commit and arms a single-shot timer of
 * LongestWaitForScreen beside it; whichever comes first, the compositor's done or the timeout,
 * goes through answered, which forgets both before telling shown_.
 */
#include "wayland_frame_callback.h"

#include "wayland_native.h"

#include <wayland-client.h>

WaylandFrameCallback::WaylandFrameCallback(std::function<void(bool)> shown)
    : shown_(std::move(shown)) {
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(LongestWaitForScreen);
    unanswered_.callOnTimeout([this] { answered(false); });
}

WaylandFrameCallback::~WaylandFrameCallback() {
    forget();
}

void WaylandFrameCallback::ask(wl_surface* surface) {
    // Forgetting first destroys any earlier callback and stops its timer, so only the newest
    // question can ever be answered.
    forget();
    callback_ = wl_surface_frame(surface);
    static constexpr wl_callback_listener listener{.done = &WaylandFrameCallback::onDone};
    wl_callback_add_listener(callback_, &listener, this);
    unanswered_.start();
}

void WaylandFrameCallback::forget() {
    // An answer that comes after this is dropped with the proxy.
    if (callback_)
        wl_callback_destroy(callback_);
    callback_ = nullptr;
    unanswered_.stop();
}

void WaylandFrameCallback::onDone(void* data, wl_callback*, unsigned) {
    static_cast<WaylandFrameCallback*>(data)->answered(true);
}

void WaylandFrameCallback::answered(bool byCompositor) {
    forget();
    shown_(byCompositor);
}
