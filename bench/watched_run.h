#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A pointer warp into the watched window, this long after its first frame.
struct PointerWarp {
    double afterFirstFrameSeconds;
    int x;
    int y;
};

// How to start a program and when to measure it.
struct WatchPlan {
    std::vector<std::string> command;
    std::vector<std::string> environment; // NAME=value, on top of the driver's own
    pid_t xServer = 0;
    std::string errorLog; // where its standard error goes (appended); empty: the driver's own
    // The measured window opens once the program's window has shown settleFrames frames and
    // settleSeconds have passed since its first, and lasts windowSeconds; then the program is
    // stopped. With windowAfterReport the settling counts from the program's report of that
    // name instead, whatever the screen shows. With windowSeconds 0 there is no window: the run
    // lasts until the program ends by itself, reports endAfterReport, or shows no new frame for
    // quietSeconds.
    double settleFrames = 0;
    double settleSeconds = 0;
    double windowSeconds = 0;
    std::string windowAfterReport;
    std::string endAfterReport;
    double quietSeconds = 0;
    std::vector<PointerWarp> warps;
    // The share of the window's area that drawing one new frame covers.
    double frameShare = 1;
};

struct WatchResult {
    std::map<std::string, std::vector<double>> reported; // its "name value" lines
    std::int64_t startedNs = 0;                          // just before the fork
    double firstFrameSeconds = -1; // from the start to the first drawing in its window
    double framesShown = 0;        // over the whole run
    bool windowMeasured = false;
    double windowFrames = 0;
    double windowSeconds = 0;
    double programCpuNs = 0; // over the window
    double xServerCpuNs = 0;
    double peakKiB = -1; // VmHWM at the window's end
};

// Starts the program with its standard output piped back, counts the frames its first
// top-level window shows and measures the window. Throws std::runtime_error when it cannot.
WatchResult watchRun(const WatchPlan& plan);
