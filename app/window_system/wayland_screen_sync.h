#pragma once

#include "screen_refresh_sync.h"

#include <chrono>

struct wl_callback;
struct wl_display;
struct wl_event_queue;

// On Wayland, Qt sends what a repaint asked for only when its event loop next runs, which the
// frame loop enters only after the pause: each frame would reach the compositor a pass late,
// and the last one before a long pause only at its end. This sync sends the repaint's requests
// as soon as the frame is drawn, and it never makes a pass wait for the compositor. With each
// frame it asks the compositor to say when it has shown it (a frame callback, answered on a
// queue of its own, which Qt's event loop does not dispatch); until then a newer frame would
// only replace it before any repaint, so the display area leaves that one to the next pump.
class WaylandScreenSync : public ScreenRefreshSync {
public:
    WaylandScreenSync();
    ~WaylandScreenSync() override;
    WaylandScreenSync(const WaylandScreenSync&) = delete;
    WaylandScreenSync& operator=(const WaylandScreenSync&) = delete;

    bool screenTakesFrame() override;
    void frameWillBeDrawn(const QWidget& area) override;
    void frameDrawn() override;
    // Zero without a compositor (the widget tests run the Wayland frame on the offscreen
    // platform): there is no screen to wait for then.
    std::chrono::nanoseconds refreshInterval(const QWidget& area) const override;

private:
    static void onFrameDone(void* data, wl_callback* callback, unsigned time);
    void forgetCallback();
    void readAnswersWithoutWaiting();

    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    wl_callback* callback_ = nullptr;
    std::chrono::steady_clock::time_point askedAt_;
};
