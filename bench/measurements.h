#pragma once

#include "bench_runs.h"
#include "figures.h"
#include "reports.h"

#include <string>
#include <vector>

// The benchmark's measurements, a file each. A measurement of the program's window is a mode of
// quorvanel-bench, a process of its own that runs the window and prints its figures as "name
// value" lines (report_names.h), and the driver's runs of that mode, which watch the screen and
// gather the medians.

// pace.cpp: the start pace and pointer mode (period, CPU use), then rounds of the other paces.
// The driver's runs fill in the paces, their CPU use and draw-to-screen delays, and return the
// start pace's pass over pointer mode's, one a run.
int runPaceMode(int argc, char** argv);
std::vector<double> measurePaces(const Bench& bench, const DisplayServer& server,
                                 ServerFigures& figures);

// standing_still.cpp: the beat stopped (argv[2]: "top-left", "middle" or "pointer-mode") and left
// alone: the CPU that waiting for input uses, and the passes run meanwhile.
int runStillMode(int argc, char** argv);
void measureStandingStill(const Bench& bench, const DisplayServer& server, ServerFigures& figures);

// pass_cost.cpp: passes at count 0 for a while: frames a second, CPU a pass, memory.
int runPassCostMode(int argc, char** argv);
// The pass cost runs on one display server: their figures, and all they reported, from which
// other rows take the refresh and the X server's pixmaps.
struct PassCostMeasured {
    // "X", "weston at scale 2", "X at QT_SCALE_FACTOR=1.5", "the offscreen platform"
    std::string where;
    Reports reported;
    PassCostFigure cost;
    MemoryFigure memory;

    // The median of a figure that every run reported.
    double median(const std::string& report) const;
};
// Who makes a logical pixel more than one device pixel: the display server (weston's output
// scale), or Qt in the program alone through QT_SCALE_FACTOR, as on X11, whose server has no
// scale of its own.
enum class ScaledBy { Server, Qt };
// On a screen of `scale` device pixels a logical one.
PassCostMeasured measurePassCost(const Bench& bench, const DisplayServer& server, bool offscreen,
                                 double scale, ScaledBy scaledBy = ScaledBy::Server);

// startup.cpp: Qt's start, the decoding and frame 0 on the screen, of the program and of the
// bare Qt loop.
int runStartupMode(int argc, char** argv);
void measureStartups(const Bench& bench, Figures& figures);

// x11_floor_mode.cpp, wayland_floor_mode.cpp, floor_client.cpp: not the program, but the
// floor a client can reach showing the beat, on X11 from pixmaps of the server's and on Wayland
// from wl_shm buffers of one pool, at the rate of argv[2]; CPU a frame, its own and the
// server's. The driver runs `mode` on `server` at `rate` (report_names.h).
int runX11FloorMode(int argc, char** argv);
int runWaylandFloorMode(int argc, char** argv);
FloorFigure measureFloor(const Bench& bench, const char* mode, const DisplayServer& server,
                         const std::string& rate, std::string label);

// side_by_side.cpp: the program at count 0, the bare Qt loop and the other players on the X
// server. The program's screen frames a pass (from its pass cost runs) tell whether it shows
// every frame.
void measurePlayers(const Bench& bench, double programScreenFramesPerPass, Figures& figures);
