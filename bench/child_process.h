#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

// How to start one of the benchmark's processes: the measured programs and the compositor.
struct ChildCommand {
    std::vector<std::string> command;
    std::vector<std::string> environment; // NAME=value, on top of the driver's own
    std::vector<std::string> unset;       // names taken out of the driver's environment
    std::string errorLog; // where its standard error goes (appended); empty: the driver's own
};

// A child that could not be started: no process, or its program could not be run (exec
// failed). what() names the program and the cause, e.g. "mpv: could not start: No such file or
// directory".
class StartFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts it with its standard output on stdoutFd, or with -1 where its standard error goes, and
// returns once its program runs. Throws StartFailure when it cannot.
pid_t startChild(const ChildCommand& child, int stdoutFd);

// Ends a child started with startChild (SIGTERM), reaps it and returns its wait status.
int stopChild(pid_t child);

// A wait status in words: "exited with status 2", "killed by signal 11 (Segmentation fault)".
std::string describeWaitStatus(int status);

// Whether a wait status is that of a process ended by stopChild's SIGTERM.
bool stoppedByTerm(int status);
