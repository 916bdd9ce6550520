/*
 * Shared helpers for the driver's runs. Bench plans each child run, filling in its command,
 * display server and error log, and passing the server's pid in an environment variable. Its mode
 * method reruns this same executable with a mode word and the program's frame area. Every result
 * goes through mustHaveEndedWell, which turns a failure or a timeout into an exception that stops
 * the benchmark.
 */
#include "bench_runs.h"

#include "picture_holders.h"
#include "text_table.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

// setup is kept as a reference, so the BenchSetup must outlive the Bench.
Bench::Bench(const BenchSetup& benchSetup) : setup(benchSetup) {
    // Moved in whole: GCC 12 at -O3 takes a copy of a one-letter literal for an overlap.
    x11.name = std::string("X");
    x11.pid = setup.xServer;
}

WatchPlan Bench::plan(std::vector<std::string> command, const DisplayServer& server) const {
    WatchPlan plan;
    plan.command = std::move(command);
    plan.server = server;
    plan.errorLog = setup.errorLog;
    plan.environment = {"QUORVANEL_BENCH_SERVER_PID=" + std::to_string(server.pid)};
    return plan;
}

WatchPlan Bench::mode(const char* mode, const DisplayServer& server, std::string name) const {
    // /proc/self/exe names the running binary, so each child is the same build as the driver.
    WatchPlan run = plan({std::filesystem::read_symlink("/proc/self/exe").string(), mode}, server);
    run.name = std::move(name);
    run.frameArea = programFrameArea();
    return run;
}

std::string runName(const std::string& what, int run, int runs, const std::string& server) {
    return "the " + what + " run " + std::to_string(run + 1) + " of " + std::to_string(runs) +
           " on " + server;
}

WatchResult mustHaveEndedWell(WatchResult run) {
    if (endedInFailure(run) || run.end == RunEnd::TimedOut)
        throw std::runtime_error(run.name + " " + describeEnd(run));
    return run;
}

void progress(const std::string& what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
}

// Converts KiB to decimal megabytes: 1000 KiB gives 1.024 MB.
double kibToMB(double kib) {
    return kib * 1024 / 1e6;
}

std::string perSecond(double rate) {
    return text("%.1f frames/s", rate);
}

double programFrameArea() {
    // The static is set up once per process: the pictures are decoded and compared on the first
    // call only, and later calls reuse the area.
    static const double area = [] {
        const QRect changing = areaThatDiffers(decodePictureHolders());
        return changing.width() * static_cast<double>(changing.height());
    }();
    return area;
}
