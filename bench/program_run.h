#pragma once

#include <cstdint>

class Scenario;

// Starts the program's window the way main.cpp does, with loop seams whose pause and pump are
// the real ones wrapped for the scenario, and runs it until the scenario ends it. With reportStages
// it stamps the end of Qt's start (QApplication built) and of the decoding of the frames.
int runProgram(int argc, char** argv, Scenario& scenario, bool skipFirstPause, bool reportStages);

// CPU time used so far by this process and by the display server (the X server or the
// compositor) that the driver named in QUORVANEL_BENCH_SERVER_PID (0 without one, as on the
// offscreen platform).
struct CpuSnapshot {
    std::int64_t atNs;
    std::int64_t programNs;
    std::int64_t serverNs;

    static CpuSnapshot now();
};
