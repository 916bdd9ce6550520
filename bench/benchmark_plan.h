#pragma once

#include "figures.h"

#include <sys/types.h>

#include <string>

struct BenchSetup {
    pid_t xServer;        // the Xvfb that DISPLAY names, started for this benchmark alone
    std::string gifDir;   // wingbeat.gif (loops for ever) and wingbeat-5-plays.gif
    std::string errorLog; // where the measured programs' standard error goes
};

// Runs every measurement, each program in processes of its own on the one X server, and
// gathers the medians. Reports its progress on standard error.
Figures measureEverything(const BenchSetup& setup);
