#pragma once

#include <QTimer>

#include <functional>

struct wl_callback;
struct wl_surface;

// Asks the compositor to say when it has shown what the next commit of a surface brings (a
// frame callback). The answer comes on Qt's default queue, which Qt's event loop dispatches: Qt
// alone reads the connection. A compositor that does not answer (the window minimised, or on
// another workspace) is taken to have shown it after a while, so that the window is up to date
// when it is seen again.
class WaylandFrameCallback {
public:
    // `shown` learns whether the compositor answered or the wait for it ran out.
    explicit WaylandFrameCallback(std::function<void(bool answered)> shown);
    ~WaylandFrameCallback();
    WaylandFrameCallback(const WaylandFrameCallback&) = delete;
    WaylandFrameCallback& operator=(const WaylandFrameCallback&) = delete;

    // Asks about the next commit of `surface`, in place of anything asked before.
    void ask(wl_surface* surface);
    // Whether the compositor has yet to show the commit asked about.
    bool pending() const { return callback_ != nullptr; }
    // Drops what was asked: no answer will come.
    void forget();

private:
    static void onDone(void* data, wl_callback* callback, unsigned time);
    void answered(bool byCompositor);

    std::function<void(bool)> shown_;
    wl_callback* callback_ = nullptr;
    QTimer unanswered_;
};
