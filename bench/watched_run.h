#pragma once

#include "child_process.h"
#include "frame_counter.h"
#include "reports.h"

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

// The display server that a watched program draws on.
struct DisplayServer {
    std::string name; // as the table calls it beside the program: "X" or "weston"
    pid_t pid = 0;    // whose CPU is measured beside the program's
    std::vector<std::string> environment; // NAME=value that lead a program to it
    std::vector<std::string> unset;       // and the names that would lead it elsewhere
    // The X window in which its frames show: a nested compositor's output window. 0 for the X
    // server itself, where the program's own window, the first top-level window mapped after
    // its start, is watched.
    std::uint32_t window = 0;
};

// How to start a program and when to measure it.
struct WatchPlan {
    // How messages name the run, e.g. "the pace run 2 of 3 on weston"; empty: its program.
    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment; // NAME=value, on top of the driver's and the server's
    DisplayServer server;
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
    // Pixels that drawing one new frame covers; 0 for the whole watched window.
    double frameArea = 0;
};

// How a watched program's run ended.
enum class RunEnd {
    ByItself, // the program ended on its own
    Stopped,  // the benchmark stopped it, its measurement done
    TimedOut, // the benchmark stopped it at the time limit, its measurement not done
};

struct WatchResult {
    std::string name; // the plan's, or its program's
    Reports reported; // its "name value" lines
    RunEnd end = RunEnd::ByItself;
    int waitStatus = 0;            // as waitpid gave it
    std::int64_t startedNs = 0;    // just before the fork
    double firstFrameSeconds = -1; // from the start to the first drawing in its window
    double framesShown = 0;        // over the whole run
    std::vector<Drawing> drawings; // every drawing in the watched window, in order
    bool windowMeasured = false;
    double windowFrames = 0;
    double windowSeconds = 0;
    double programCpuNs = 0; // over the window
    double serverCpuNs = 0;
    double peakKiB = -1; // VmHWM at the window's end
};

// Starts the program with its standard output piped back, counts the frames its window shows
// and measures the window. Throws StartFailure (child_process.h) when the program cannot
// start, std::runtime_error when the run cannot be watched.
WatchResult watchRun(const WatchPlan& plan);

// How the run ended, in words: "ended by itself (exited with status 0)", "stopped by the
// benchmark", "stopped after 60 s, never done (killed by signal 15 (Terminated))".
std::string describeEnd(const WatchResult& run);

// Whether the program ended on its own with anything but status 0, or died of anything but the
// benchmark's stop.
bool endedInFailure(const WatchResult& run);
