#pragma once

#include "screen_refresh_sync.h"
#include "wayland_frame_callback.h"

struct wl_display;

// On Wayland a frame that Qt draws reaches the compositor when the connection is flushed, which
// this sync does as soon as the frame is drawn. With each frame it asks the compositor to say
// when it has shown it; until then a newer frame would only replace it before any repaint, so
// the display area leaves that one to Qt's next paint. No frame waits for the compositor.
class WaylandScreenSync : public ScreenRefreshSync {
public:
    WaylandScreenSync();

    bool screenTakesFrame() override { return !shown_.pending(); }
    void frameWillBeDrawn(const QWidget& area) override;
    void frameDrawn() override;
    // Zero without a compositor (the widget tests run the Wayland frame on the offscreen
    // platform): there is no screen to wait for then.
    std::chrono::nanoseconds refreshInterval(const QWidget& area) const override;

private:
    wl_display* display_;
    WaylandFrameCallback shown_{[](bool) {}};
};
