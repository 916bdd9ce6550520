#pragma once

#include "watched_run.h"

#include <sys/types.h>

#include <string>
#include <vector>

struct BenchSetup {
    pid_t xServer;        // the Xvfb that DISPLAY names, started for this benchmark alone
    std::string gifDir;   // wingbeat.gif (loops for ever) and wingbeat-5-plays.gif
    std::string errorLog; // where the measured programs' standard error goes
};

// What the driver's runs of every measurement share: the setup, the X server on which they all
// draw, and how a run is planned.
struct Bench {
    explicit Bench(const BenchSetup& setup);

    // A run of `command` whose display server's CPU is measured beside its own.
    WatchPlan plan(std::vector<std::string> command, const DisplayServer& server) const;
    // A run of one of quorvanel-bench's own modes (report_names.h), whose frames are the
    // program's.
    WatchPlan mode(const char* mode, const DisplayServer& server, std::string name) const;

    const BenchSetup& setup;
    DisplayServer x11;
};

// "the pace run 2 of 3 on weston"
std::string runName(const std::string& what, int run, int runs, const std::string& server);

// A run of the program, or of the bare Qt loop, that ended on its own in failure, or that the
// time limit ended, stops the benchmark: its figures would not be the program's, or missing.
WatchResult mustHaveEndedWell(WatchResult run);

// Tells the person waiting what the benchmark does now, on standard error.
void progress(const std::string& what);

double kibToMB(double kib);

// "39.1 frames/s"
std::string perSecond(double rate);

// The pixels that the program redraws for a new frame: the smallest rectangle in which its
// frames differ.
double programFrameArea();
