#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// How to start one of the benchmark's processes: the measured programs and the compositor.
struct ChildCommand {
    std::vector<std::string> command;
    std::vector<std::string> environment; // NAME=value, on top of the driver's own
    std::vector<std::string> unset;       // names taken out of the driver's environment
    std::string errorLog; // where its standard error goes (appended); empty: the driver's own
};

// Starts it with its standard output on stdoutFd, or with -1 where its standard error goes.
// Throws std::runtime_error when it cannot.
pid_t startChild(const ChildCommand& child, int stdoutFd);

// Ends a child started with startChild (SIGTERM) and reaps it.
void stopChild(pid_t child);
