#pragma once

#include "probes.h"

#include <cstdint>
#include <functional>

// What the floor clients on X11 and on Wayland share: how they are paced and measured. The
// driver's runs of them are measureFloor (measurements.h).

// Sleeps until this moment of CLOCK_MONOTONIC.
void sleepUntil(std::int64_t ns);

// Measures a floor client over a window that opens after a warm-up: the frames it hands to
// the display server, its CPU and the server's. The window lasts at least WindowNs and 6
// frames, so that a slow rate still gives a few.
class FloorWindow {
public:
    FloorWindow();
    // A frame has just been handed to the server. Reports the window's figures once it is over,
    // and returns true then.
    bool shown();

private:
    std::int64_t warmUpEndsNs_;
    CpuSnapshot first_{};
    int frames_ = 0;
};

// Shows frame after frame at `framesPerSecond` until a FloorWindow is over: waitUntil returns at
// the given moment of CLOCK_MONOTONIC, having handled what the server sent meanwhile, and
// show(n) shows the n-th frame from the start (modulo the frame count is the caller's).
void runPaced(double framesPerSecond, const std::function<void(std::int64_t)>& waitUntil,
              const std::function<void(int)>& show);
