// The beat standing still: the still mode, a run of the program's window that stops the beat and
// leaves it alone, and the driver's runs of it, whose CPU it reads from outside.

#include "main_form.h"
#include "measurements.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "statistics.h"
#include "timed_loop_seams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The pace at the middle of the picture.
constexpr float MiddleCount = 2136;

enum class Stand { TopLeft, Middle, PointerMode };

struct StandName {
    Stand stand;
    const char* word; // the still mode's argument
    const char* described;
};
constexpr StandName Stands[] = {
    {Stand::TopLeft, "top-left", "stopped, pointer at the picture's top-left (count 0)"},
    {Stand::Middle, "middle", "stopped, pointer at the picture's middle (count 2136)"},
    {Stand::PointerMode, "pointer-mode", "pointer mode, no move since the one that stopped it"},
};

constexpr int StillRuns = 3;
// After the last repaint, and the display server's work behind it.
constexpr double StillSettleSeconds = 0.5;
constexpr double StillWindowSeconds = 5;

// Brings the beat to a stand after the first pass and leaves it alone. It stamps the first wait
// for input, from which the driver measures the CPU from outside, without waking the program,
// and every pass after it: a beat that stands still runs none.
class StandingStill : public Scenario {
public:
    explicit StandingStill(Stand stand) : stand_(stand) {}

    void atPause(MainForm& form, const std::vector<PauseRecord>& pauses) override {
        passEnded();
        if (pauses.size() == 1)
            stop(form.picture1());
    }

    void atWait(MainForm&) override {
        passEnded();
        if (!std::exchange(standing_, true))
            reportStage(reports::StoodStillNs);
    }

private:
    void passEnded() const {
        if (standing_)
            reportStage(reports::PassAfterStandingNs);
    }

    void stop(DisplayArea& area) const {
        switch (stand_) {
        case Stand::TopLeft:
            postMove(area, pixelForCount(area, 0));
            postKey(area, Qt::Key_Period, QLatin1Char('.'));
            break;
        case Stand::Middle:
            postMove(area, pixelForCount(area, MiddleCount));
            postKey(area, Qt::Key_Period, QLatin1Char('.'));
            break;
        case Stand::PointerMode:
            // The move after the click steps one frame and stops; then the pointer rests.
            postClick(area);
            postMove(area, pixelForCount(area, MiddleCount));
            break;
        }
    }

    Stand stand_;
    bool standing_ = false;
};

StillFigure measureStand(const Bench& bench, const DisplayServer& server, const StandName& name) {
    std::vector<double> program, display, total, passes, seconds;
    for (int run = 0; run < StillRuns; ++run) {
        WatchPlan still = bench.mode(reports::mode::Still, server,
                                     runName(std::string("standing still (") + name.word + ")", run,
                                             StillRuns, server.name));
        still.command.push_back(name.word);
        // Measured from outside, so that nothing wakes the waiting program.
        still.windowAfterReport = reports::StoodStillNs;
        still.settleSeconds = StillSettleSeconds;
        still.windowSeconds = StillWindowSeconds;
        const WatchResult result = mustHaveEndedWell(watchRun(still));
        requireReports(result.reported, std::vector{reports::StoodStillNs}, result.name);
        if (!result.windowMeasured)
            throw std::runtime_error(result.name + " was never measured: it " +
                                     describeEnd(result));
        const double ns = result.windowSeconds * 1e9;
        program.push_back(percentOfCore(result.programCpuNs, ns));
        display.push_back(percentOfCore(result.serverCpuNs, ns));
        total.push_back(program.back() + display.back());
        // None when nothing woke it.
        const auto after = result.reported.find(reports::PassAfterStandingNs);
        passes.push_back(
            after == result.reported.end() ? 0 : static_cast<double>(after->second.size()));
        seconds.push_back(result.windowSeconds);
    }
    return {name.described,
            {median(program), median(display), median(total)},
            median(passes),
            median(seconds),
            static_cast<int>(total.size())};
}

} // namespace

int runStillMode(int argc, char** argv) {
    const std::string word = argc > 2 ? argv[2] : "";
    const auto name = std::find_if(std::begin(Stands), std::end(Stands),
                                   [&word](const StandName& stand) { return word == stand.word; });
    if (name == std::end(Stands)) {
        std::fprintf(stderr,
                     "quorvanel-bench still: top-left, middle or pointer-mode, not \"%s\"\n",
                     word.c_str());
        return EXIT_FAILURE;
    }
    StandingStill scenario(name->stand);
    // The first pass's 3 s at the start pace would only be waited out.
    return runProgram(argc, argv, scenario, true, false);
}

void measureStandingStill(const Bench& bench, const DisplayServer& server, ServerFigures& figures) {
    progress("standing still on " + server.name +
             ": pointer at the top-left, at the middle, in pointer mode");
    for (const StandName& name : Stands)
        figures.standingStill.push_back(measureStand(bench, server, name));
}
