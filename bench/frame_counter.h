#pragma once

#include "drawing.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// Counts the frames that a window shows, from the X server's side, so that every player is
// counted the same way whatever it draws with (core PutImage, MIT-SHM, a copy from a pixmap, a
// window background). The Damage extension reports each rectangle that any drawing touches in
// the window; their area, clipped to the window and divided by the area one new frame covers,
// counts whole frames. A player that draws a frame in strips (mpv does) still counts one a
// frame. The other players draw whole pictures (the GIF is written unoptimised): their frame
// covers the window. The program draws only the smallest rectangle in which its frames differ,
// which holds everything that changes from one frame to the next: its frame covers that
// rectangle, on its own window on X11 as in the output window of a nested compositor.
class FrameCounter {
public:
    // Watches `window`, or with XCB_NONE the first top-level window mapped from now on.
    explicit FrameCounter(xcb_window_t window = XCB_NONE);
    ~FrameCounter();
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    int fileDescriptor() const;
    // Takes every pending event; drawings are stamped with `now`.
    void takeEvents(std::int64_t now);

    xcb_window_t window() const { return window_; }
    bool hasFrame() const { return firstFrameNs_ >= 0; }
    double frames() const { return damagedArea_ / (frameArea_ > 0 ? frameArea_ : windowArea_); }
    // Pixels that one new frame covers; 0, the default, for the whole window.
    void setFrameArea(double pixels) { frameArea_ = pixels; }
    std::int64_t firstFrameNs() const { return firstFrameNs_; }
    std::int64_t lastFrameNs() const { return lastFrameNs_; }
    const std::vector<Drawing>& drawings() const { return drawings_; }
    // Moves the pointer to this pixel of the watched window.
    void warpPointer(int x, int y);

private:
    void watch(xcb_window_t window);

    xcb_connection_t* connection_;
    std::uint8_t damageNotify_ = 0;
    xcb_window_t window_ = XCB_NONE;
    double windowWidth_ = 0;
    double windowHeight_ = 0;
    double windowArea_ = 1;
    double frameArea_ = 0;
    double damagedArea_ = 0;
    std::int64_t firstFrameNs_ = -1;
    std::int64_t lastFrameNs_ = -1;
    std::vector<Drawing> drawings_;
};
