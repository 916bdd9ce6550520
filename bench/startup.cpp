// Start-up: the startup mode, a run of the program's window that stamps Qt's start, the decoding
// and frame 0 on the screen, then ends; and the driver's runs of it beside the bare Qt loop's,
// each timed from the moment before its process was forked.

#include "main_form.h"
#include "measurements.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "statistics.h"
#include "timed_loop_seams.h"

#include <unistd.h>

namespace {

// Seven runs of each start-up. The table shows medians, and an odd count makes each median a
// single middle run rather than the mean of two.
constexpr int StartupRuns = 7;

// At the first pump it waits for the X server, so that frame 0 has been painted, then stamps
// Frame0Ns and reports the process's peak resident memory. It then posts Escape, which that pump
// delivers; every later pause posts Escape again.
class FrameZeroOnScreen : public Scenario {
public:
    void atFirstPump(MainForm& form) override {
        waitForXServer();
        reportStage(reports::Frame0Ns);
        report(reports::VmHwmKib, static_cast<double>(peakResidentKiB(getpid())));
        postEscape(form.picture1());
    }
    void atPause(MainForm& form, const std::vector<PauseRecord>&) override {
        postEscape(form.picture1());
    }
};

// Stamps are absolute nanoseconds, and each phase is the gap between two of them in ms. Example:
// started 0, Qt started at 40e6, decoded at 55e6, frame 0 at 70e6 give Qt 40, decode 15, paint 15
// and total 70 ms.
StartupFigure startup(const std::vector<WatchResult>& runs) {
    std::vector<double> qt, decode, paint, total, peak;
    for (const WatchResult& run : runs) {
        // Takes the first value reported under each name in this run, and passes the run's name
        // along for its messages.
        const auto stamp = [&run](const char* name) {
            return firstReported(run.reported, name, run.name);
        };
        const double started = static_cast<double>(run.startedNs);
        const double built = stamp(reports::QtStartedNs);
        const double decoded = stamp(reports::DecodedNs);
        const double frame0 = stamp(reports::Frame0Ns);
        qt.push_back((built - started) / 1e6);
        decode.push_back((decoded - built) / 1e6);
        paint.push_back((frame0 - decoded) / 1e6);
        total.push_back((frame0 - started) / 1e6);
        peak.push_back(kibToMB(stamp(reports::VmHwmKib)));
    }
    return {median(qt),    median(decode), median(paint),
            median(total), median(peak),   static_cast<int>(runs.size())};
}

} // namespace

int runStartupMode(int argc, char** argv) {
    FrameZeroOnScreen scenario;
    return runProgram(argc, argv, scenario, false, true);
}

void measureStartups(const Bench& bench, Figures& figures) {
    progress("start-up, a process per run, the program and the bare Qt loop in turn");
    std::vector<WatchResult> ours, bare;
    // The program and the bare loop take turns within each run, so neither of them gets all the
    // early or all the late runs.
    for (int run = 0; run < StartupRuns; ++run) {
        ours.push_back(mustHaveEndedWell(
            watchRun(bench.mode(reports::mode::Startup, bench.x11,
                                runName("start-up", run, StartupRuns, bench.x11.name)))));
        // The bare loop's run is finished as soon as its VmHwmKib line shows in its output, which
        // is the last stamp that startup() reads. If it is still running then, the watch stops it.
        WatchPlan bareToFrameZero = bench.plan({BARE_QT_LOOP_PATH}, bench.x11);
        bareToFrameZero.name = runName("bare Qt loop start-up", run, StartupRuns, bench.x11.name);
        bareToFrameZero.endAfterReport = reports::VmHwmKib;
        bare.push_back(mustHaveEndedWell(watchRun(bareToFrameZero)));
    }
    figures.ours = startup(ours);
    figures.bareLoop = startup(bare);
}
