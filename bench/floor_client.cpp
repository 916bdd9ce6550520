/*
 * Paces and measures the floor clients. runPaced waits on an absolute schedule and shows each
 * frame, then hands it to a FloorWindow. The FloorWindow ignores frames until the warm-up is over,
 * takes a CPU snapshot, and then counts frames until the window is both WindowNs long and six
 * frames long, when it reports the rate and the CPU a frame. measureFloor starts a floor mode
 * FloorRuns times, each in a process of its own, and takes the median of each reported figure.
 */
#include "floor_client.h"

#include "measurements.h"
#include "report_names.h"
#include "statistics.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int WindowFrames = 6;
constexpr int FloorRuns = 5;

} // namespace

void sleepUntil(std::int64_t ns) {
    // Splits a count of nanoseconds into seconds and nanoseconds: 2'500'000'000 becomes {2,
    // 500'000'000}.
    const timespec until{static_cast<time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
    // Sleeping to an absolute time keeps the time spent drawing from pushing later frames back. A
    // sleep that a signal interrupts is not resumed.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

FloorWindow::FloorWindow() : warmUpEndsNs_(monotonicNs() + WarmUpNs) {}

bool FloorWindow::shown() {
    const std::int64_t now = monotonicNs();
    // atNs 0 means no snapshot has been taken yet. The frame that triggers the snapshot is not
    // counted; the window counts only the frames after it.
    if (first_.atNs == 0) {
        if (now >= warmUpEndsNs_)
            first_ = CpuSnapshot::now();
        return false;
    }
    ++frames_;
    // Both conditions must hold. At 2 frames/s with a 2 s window, the window ends at the fourth
    // frame if only time counted, so the six-frame minimum keeps it open until the sixth.
    if (now - first_.atNs < WindowNs || frames_ < WindowFrames)
        return false;
    const CpuSnapshot end = CpuSnapshot::now();
    report(reports::FloorFrames, frames_);
    report(reports::FloorFramesPerSecond,
           frames_ * 1e9 / static_cast<double>(end.atNs - first_.atNs));
    report(reports::FloorProgramCpuNsPerFrame,
           static_cast<double>(end.programNs - first_.programNs) / frames_);
    report(reports::FloorServerCpuNsPerFrame,
           static_cast<double>(end.serverNs - first_.serverNs) / frames_);
    return true;
}

void runPaced(double framesPerSecond, const std::function<void(std::int64_t)>& waitUntil,
              const std::function<void(int)>& show) {
    FloorWindow window;
    const std::int64_t start = monotonicNs();
    const double periodNs = 1e9 / framesPerSecond;
    for (int frame = 1;; ++frame) {
        // Each moment is computed from the start, so rounding does not add up over frames. At 3
        // frames/s, frame 1 is due at start + 333,333,333 ns.
        waitUntil(start + std::llround(frame * periodNs));
        show(frame);
        if (window.shown())
            return;
    }
}

FloorFigure measureFloor(const Bench& bench, const char* mode, const DisplayServer& server,
                         const std::string& rate, std::string label) {
    std::vector<double> fps, client, display;
    for (int run = 0; run < FloorRuns; ++run) {
        WatchPlan floorRun = bench.mode(
            mode, server, runName(std::string(mode) + " at " + label, run, FloorRuns, server.name));
        floorRun.command.push_back(rate);
        const WatchResult result = mustHaveEndedWell(watchRun(floorRun));
        const auto value = [&result](const char* name) {
            return firstReported(result.reported, name, result.name);
        };
        fps.push_back(value(reports::FloorFramesPerSecond));
        client.push_back(value(reports::FloorProgramCpuNsPerFrame));
        display.push_back(value(reports::FloorServerCpuNsPerFrame));
    }
    // samples is FloorRuns, because any run that did not end well has already thrown.
    return {std::move(label), median(fps), median(client), median(display), FloorRuns};
}
