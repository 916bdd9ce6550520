#pragma once

#include "screen_refresh_sync.h"

struct wl_display;

// On Wayland, Qt sends what a repaint asked for only when its event loop next runs, which the
// frame loop enters only after the pause: each frame would reach the compositor a pass late,
// and the last one before a long pause only at its end. This sync sends the repaint's requests
// as soon as the frame is drawn. It does not wait for the compositor to show the frame: the
// pass keeps the length its count gives, and the compositor shows the newest frame at each of
// its repaints.
class WaylandScreenSync : public ScreenRefreshSync {
public:
    WaylandScreenSync();

    void frameDrawn() override;
    // Zero without a compositor (the widget tests run the Wayland frame on the offscreen
    // platform): there is no screen to wait for then.
    std::chrono::nanoseconds refreshInterval(const QWidget& area) const override;

private:
    wl_display* display_ = nullptr;
};
