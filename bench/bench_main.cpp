// quorvanel-bench: `all` runs the whole benchmark on the X server that DISPLAY names and
// prints its table; the other modes are its single runs of the program's window, which it
// starts as processes of their own.

#include "benchmark_plan.h"
#include "measurements.h"
#include "report_names.h"
#include "result_table.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Returns the text after the colon and its following space on the first "model name" line of
// /proc/cpuinfo, so a machine with several processors shows the first one's name. It falls back to
// "unknown CPU" when no such line can be read.
std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.starts_with("model name"))
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string machine() {
    char host[256] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the string ends even when
    // the host name is truncated.
    gethostname(host, sizeof host - 1);
    // hardware_concurrency counts logical threads, and the standard lets it be 0 when that cannot
    // be told. qVersion is the Qt library's version at run time.
    return std::string(host) + " (" + cpuModel() + ", " +
           std::to_string(std::thread::hardware_concurrency()) + " cores), Qt " + qVersion();
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    char date[64];
    // gmtime is used so that the time printed matches the "UTC" the format writes after it.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return date;
}

int runAll(int argc, char** argv) {
    // The defaults stand when an option is not given: GIFs from the working directory, and the
    // children's standard error thrown away.
    BenchSetup setup{0, ".", "/dev/null"};
    // Options are read as pairs from argv[2]. An unknown option is skipped together with the word
    // after it, and a last option with no value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--xserver-pid")
            setup.xServer = static_cast<pid_t>(std::atoi(argv[i + 1]));
        else if (option == "--gifs")
            setup.gifDir = argv[i + 1];
        else if (option == "--log")
            setup.errorLog = argv[i + 1];
    }
    // The X server's pid is needed because every run measures that server's CPU beside its own.
    if (setup.xServer <= 0) {
        std::fprintf(stderr, "quorvanel-bench all: --xserver-pid of the Xvfb is needed\n");
        return EXIT_FAILURE;
    }
    Figures figures;
    try {
        // Only runtime_error is caught here, which includes StartFailure and mustHaveEndedWell's
        // throws. A logic_error from a missing pace or player is not caught and ends the process.
        figures = measureEverything(setup);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "quorvanel-bench: %s; the benchmark stops.\n", error.what());
        return EXIT_FAILURE;
    }
    // The machine and the date are filled in after measuring, just before the table that prints
    // them.
    figures.machine = machine();
    figures.date = today();
    printResultTable(figures, stdout);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    // The modes other than "all" are the single runs that Bench::mode starts by running this same
    // executable with the mode word.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "all")
        return runAll(argc, argv);
    if (mode == reports::mode::Pace)
        return runPaceMode(argc, argv);
    if (mode == reports::mode::Passes)
        return runPassCostMode(argc, argv);
    if (mode == reports::mode::Startup)
        return runStartupMode(argc, argv);
    if (mode == reports::mode::Still)
        return runStillMode(argc, argv);
    if (mode == reports::mode::FloorX11)
        return runX11FloorMode(argc, argv);
    if (mode == reports::mode::FloorWayland)
        return runWaylandFloorMode(argc, argv);
    std::fprintf(stderr,
                 "usage: quorvanel-bench all --xserver-pid PID --gifs DIR [--log FILE]\n"
                 "       quorvanel-bench pace|passes|startup|still   (single runs, for `all`)\n"
                 "       quorvanel-bench floor-x11 FPS | floor-wayland FPS|refresh\n");
    return EXIT_FAILURE;
}
