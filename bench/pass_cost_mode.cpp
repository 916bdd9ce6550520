#include "form_modes.h"
#include "main_form.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "screen_refresh_sync.h"
#include "timed_loop_seams.h"

#include <chrono>

#include <unistd.h>

namespace {

// Long enough for caches and the X server's buffers to settle after the pace changes.
constexpr std::int64_t WarmUpNs = 300'000'000;
constexpr std::int64_t WindowNs = 2'000'000'000;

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
        report(reports::PassCostCpuPercent, static_cast<double>(end.programNs - start_.programNs +
                                                                end.serverNs - start_.serverNs) /
                                                1e7 / seconds);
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

} // namespace

int runPassCostMode(int argc, char** argv) {
    CountZeroPasses scenario;
    // The first pass's 3 s at the start pace would only be waited out.
    return runProgram(argc, argv, scenario, true, false);
}
