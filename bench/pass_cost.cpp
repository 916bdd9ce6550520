// Pass cost at count 0: the passes mode, a run of the program's window at its quickest pace
// that measures its passes over a window of 2 s, and the driver's runs of it, which count the
// frames that reached the screen meanwhile.

#include "main_form.h"
#include "measurements.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "screen_refresh_sync.h"
#include "statistics.h"
#include "text_table.h"
#include "timed_loop_seams.h"

#include <chrono>

#include <unistd.h>

namespace {

constexpr int PassCostRuns = 5;

class CountZeroPasses : public Scenario {
public:
    void atPause(MainForm& form, const std::vector<PauseRecord>& pauses) override {
        const std::int64_t now = pauses.back().enteredNs;
        if (pauses.size() == 1) {
            report(reports::VmHwmAfterSetUpKib, static_cast<double>(peakResidentKiB(getpid())));
            postMove(form.picture1(), pixelForCount(form.picture1(), 0));
            warmUpEndsNs_ = now + WarmUpNs;
        } else if (startPause_ == 0 && now >= warmUpEndsNs_) {
            start_ = CpuSnapshot::now();
            startPause_ = pauses.size();
            sentAtStart_ = sent(form, pauses.size());
        } else if (startPause_ > 0 && now - start_.atNs >= WindowNs) {
            reportWindow(CpuSnapshot::now(), pauses);
            report(reports::SentPerSecond,
                   static_cast<double>(sent(form, pauses.size()) - sentAtStart_) * 1e9 /
                       static_cast<double>(CpuSnapshot::now().atNs - start_.atNs));
            reportScreenAndMemory(form);
            postEscape(form.picture1());
        }
    }

private:
    // The frames sent to the display server so far: every drawn pass, unless the window
    // system's own path holds some back.
    static std::int64_t sent(const MainForm& form, std::size_t passes) {
        const PictureSurface* surface = form.picture1().pictureSurface();
        return surface ? surface->picturesSent() : static_cast<std::int64_t>(passes);
    }

    // The refresh that the loop draws at, at most, and what the program's pictures take on the
    // display server's side: its shm buffers and, on X11, the server's pixmaps.
    static void reportScreenAndMemory(MainForm& form) {
        const std::chrono::nanoseconds refresh =
            ScreenRefreshSync().refreshInterval(form.picture1());
        report(reports::RefreshHz, 1e9 / static_cast<double>(refresh.count()));
        report(reports::ShmKib, sharedMemoryKibOfThisProcess());
        const double pixmaps = xServerPixmapKib();
        if (pixmaps >= 0)
            report(reports::XPixmapKib, pixmaps);
    }

    void reportWindow(const CpuSnapshot& end, const std::vector<PauseRecord>& pauses) {
        const std::size_t pausesSoFar = pauses.size();
        // A pause here ends a drawn frame, which stands for every pass of count 0 that its
        // screen refresh holds (one step each): the beat's passes are the pauses' steps.
        const auto passes = static_cast<double>(pausesSoFar - startPause_);
        const auto seconds = static_cast<double>(end.atNs - start_.atNs) / 1e9;
        double beatPasses = 0;
        for (std::size_t i = startPause_; i < pausesSoFar; ++i)
            beatPasses += static_cast<double>(pauses[i].steps);
        report(reports::PassesPerSecond, passes / seconds);
        report(reports::BeatPassesPerSecond, beatPasses / seconds);
        report(reports::PassCostCpuPercent,
               percentOfCore(static_cast<double>(end.programNs - start_.programNs + end.serverNs -
                                                 start_.serverNs),
                             static_cast<double>(end.atNs - start_.atNs)));
        report(reports::CpuNsPerPass,
               static_cast<double>(end.programNs - start_.programNs) / passes);
        report(reports::ServerCpuNsPerPass,
               static_cast<double>(end.serverNs - start_.serverNs) / passes);
        // The driver counts the frames that reached the screen between these two moments.
        report(reports::WindowPasses, passes);
        report(reports::WindowStartNs, static_cast<double>(start_.atNs));
        report(reports::WindowEndNs, static_cast<double>(end.atNs));
        report(reports::VmHwmEndKib, static_cast<double>(peakResidentKiB(getpid())));
    }

    std::int64_t warmUpEndsNs_ = 0;
    CpuSnapshot start_{};
    std::size_t startPause_ = 0; // 0 until the measured window opens
    std::int64_t sentAtStart_ = 0;
};

// The frames that reached the screen while the run measured its passes, a pass.
double screenFramesInWindow(const WatchResult& run, double scale) {
    const double start = firstReported(run.reported, reports::WindowStartNs, run.name);
    const double end = firstReported(run.reported, reports::WindowEndNs, run.name);
    double area = 0;
    for (const Drawing& drawing : run.drawings)
        if (static_cast<double>(drawing.atNs) >= start && static_cast<double>(drawing.atNs) < end)
            area += drawing.area;
    return area / (programFrameArea() * scale * scale) /
           firstReported(run.reported, reports::WindowPasses, run.name);
}

} // namespace

int runPassCostMode(int argc, char** argv) {
    CountZeroPasses scenario;
    // The first pass's 3 s at the start pace would only be waited out.
    return runProgram(argc, argv, scenario, true, false);
}

PassCostMeasured measurePassCost(const Bench& bench, const DisplayServer& server, bool offscreen,
                                 double scale, ScaledBy scaledBy) {
    PassCostMeasured measured;
    std::vector<double> screenFramesPerPass;
    const std::string factor = text("%g", scale);
    const std::string qtScale = "QT_SCALE_FACTOR=" + factor;
    if (offscreen)
        measured.where = "the offscreen platform";
    else if (scale == 1)
        measured.where = server.name;
    else
        measured.where =
            server.name + " at " + (scaledBy == ScaledBy::Qt ? qtScale : "scale " + factor);
    for (int run = 0; run < PassCostRuns; ++run) {
        WatchPlan passes = bench.mode(reports::mode::Passes, server,
                                      runName("pass cost", run, PassCostRuns, measured.where));
        passes.frameArea *= scale * scale;
        if (offscreen)
            passes.environment.push_back("QT_QPA_PLATFORM=offscreen");
        if (scaledBy == ScaledBy::Qt)
            passes.environment.push_back(qtScale);
        const WatchResult result = mustHaveEndedWell(watchRun(passes));
        requireReports(result.reported, reports::PassCostReports, result.name);
        mergeReports(measured.reported, result.reported);
        screenFramesPerPass.push_back(screenFramesInWindow(result, scale));
    }
    PassCostFigure& cost = measured.cost;
    cost.passesPerSecond = measured.median(reports::PassesPerSecond);
    cost.programCpuNsPerPass = measured.median(reports::CpuNsPerPass);
    cost.serverCpuNsPerPass = offscreen ? 0 : measured.median(reports::ServerCpuNsPerPass);
    cost.screenFramesPerPass = offscreen ? 0 : median(screenFramesPerPass);
    cost.beatPassesPerSecond = measured.median(reports::BeatPassesPerSecond);
    cost.cpuPercent = measured.median(reports::PassCostCpuPercent);
    cost.sentPerSecond = measured.median(reports::SentPerSecond);
    cost.samples = PassCostRuns;
    measured.memory = {kibToMB(measured.median(reports::VmHwmEndKib)),
                       kibToMB(measured.median(reports::ShmKib))};
    return measured;
}

double PassCostMeasured::median(const std::string& report) const {
    return ::median(reportedValues(reported, report, "the pass cost runs on " + where));
}
