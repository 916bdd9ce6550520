#pragma once

#include "screen_sync.h"

#include <chrono>

struct wl_callback;
struct wl_display;
struct wl_event_queue;

// On Wayland, Qt sends what a repaint asked for only when its event loop next runs, which the
// frame loop enters only after the pause: each frame would reach the compositor a pass late.
// This sync asks the compositor to say when it has put the window's next commit on the screen
// (a frame callback), sends the repaint's requests at once, and waits for that answer on a
// queue of its own, so that none of Qt's events are handled in the meantime.
class WaylandScreenSync : public ScreenSync {
public:
    WaylandScreenSync();
    ~WaylandScreenSync() override;
    WaylandScreenSync(const WaylandScreenSync&) = delete;
    WaylandScreenSync& operator=(const WaylandScreenSync&) = delete;

    void frameWillBeDrawn(const QWidget& area) override;
    void frameDrawn() override;

private:
    static void onFrameDone(void* data, wl_callback* callback, unsigned time);
    void forgetCallback();
    void waitForFrameDone(std::chrono::steady_clock::time_point deadline);

    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_callback* callback_ = nullptr;
};
