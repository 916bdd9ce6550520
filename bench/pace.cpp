// Pace fidelity: the pace mode, a run of the program's window that holds each pace for a
// while and reports its passes, and the driver's runs of it with their draw-to-screen delays.

#include "pass_steps.h"
#include "main_form.h"
#include "measurements.h"
#include "pass_pacer.h"
#include "pointer_rules.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "screen_delay.h"
#include "statistics.h"
#include "timed_loop_seams.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

namespace {

// One pace held for a while. The start pace needs no input; pointer mode is entered with a
// click and a move; every other pace is set by a pointer move in the normal mode.
struct Phase {
    std::string label;
    float count;
    double seconds;
};

// Passes left out after a change of pace: the first still carries the input's handling.
constexpr std::size_t WarmUpPasses = 2;
constexpr std::size_t MinPasses = 3;
constexpr int Rounds = 3;
// The last round pace is pointer mode's count, set by a move in the normal mode.
static_assert(std::end(reports::RoundPaces)[-1].count == PointerModeDelayCount);

std::vector<Phase> phases() {
    // Three 3-s passes at the start pace, and a few seconds of the beat run in pointer mode, give
    // their CPU use and their ratio in the same run; then rounds through the other paces, so that
    // a noisy moment of the machine spoils one sample of each rather than all samples of one.
    std::vector<Phase> all{{reports::pace::Start, StartDelayCount, 8.5},
                           {reports::pace::Pointer, PointerModeDelayCount, 5}};
    for (int round = 0; round < Rounds; ++round)
        for (const reports::RoundPace& pace : reports::RoundPaces)
            all.push_back({pace.name, pace.count, 0.4});
    return all;
}

class PaceRounds : public Scenario {
public:
    void atPause(MainForm& form, const std::vector<PauseRecord>& pauses) override {
        const std::size_t index = pauses.size() - 1;
        if (index == firstMeasured_) {
            start_ = CpuSnapshot::now();
            count_ = form.motion().DelayCount;
        }
        const bool done = index >= firstMeasured_ + MinPasses &&
                          pauses[index].enteredNs - pauses[firstMeasured_].enteredNs >=
                              static_cast<std::int64_t>(phases_[phase_].seconds * 1e9);
        if (!done)
            return;
        reportPhase(pauses, index);
        if (++phase_ == phases_.size()) {
            reportDrawStarts(pauses);
            postEscape(form.picture1());
            return;
        }
        enter(form, phases_[phase_]);
        phaseStart_ = index + 1;
        firstMeasured_ = phaseStart_ + WarmUpPasses;
    }

private:
    static void enter(MainForm& form, const Phase& phase) {
        DisplayArea& area = form.picture1();
        // Pointer mode takes its pace from the first move made in it. That move stops the beat,
        // which would then wait for input instead of pausing; a run key keeps it going.
        const bool toPointerMode = phase.count == PointerModeDelayCount;
        if (toPointerMode != (form.motion().MouseMode == 1))
            postClick(area);
        postMove(area, pixelForCount(area, toPointerMode ? 0 : phase.count));
        if (toPointerMode)
            postKey(area, Qt::Key_Plus, QLatin1Char('+'));
    }

    void reportPhase(const std::vector<PauseRecord>& pauses, std::size_t end) {
        const CpuSnapshot now = CpuSnapshot::now();
        // Each pause is that of the passes its drawn frame stands for: one, or all that fit in
        // a refresh of the screen at the quicker paces.
        const std::int64_t stepsPerPass = std::max<std::int64_t>(countingSteps(count_), 1);
        const auto drawn = static_cast<double>(end - firstMeasured_);
        double passes = 0;
        double pausedNs = 0;
        for (std::size_t i = firstMeasured_; i < end; ++i) {
            passes += static_cast<double>(pauses[i].steps / stepsPerPass);
            pausedNs += static_cast<double>(pauses[i].endedNs - pauses[i].enteredNs);
        }
        const auto spanNs =
            static_cast<double>(pauses[end].enteredNs - pauses[firstMeasured_].enteredNs);
        const std::string& pace = phases_[phase_].label;
        const auto put = [&pace](const char* figure, double value) {
            report(reports::paceReport(pace, figure).c_str(), value);
        };
        using namespace reports::pace_figure;
        put(Count, count_);
        put(Steps, static_cast<double>(stepsPerPass));
        put(PeriodNs, spanNs / passes);
        put(PauseNs, pausedNs / passes);
        put(DrawnPerSecond, drawn * 1e9 / spanNs);
        const auto elapsed = static_cast<double>(now.atNs - start_.atNs);
        const auto program = static_cast<double>(now.programNs - start_.programNs);
        const auto server = static_cast<double>(now.serverNs - start_.serverNs);
        put(ProgramCpuPercent, percentOfCore(program, elapsed));
        put(ServerCpuPercent, percentOfCore(server, elapsed));
        put(CpuPercent, percentOfCore(program + server, elapsed));
        // The passes drawn at this pace, by their place in the draw_start_ns list.
        put(FirstPass, static_cast<double>(phaseStart_));
        put(LastPass, static_cast<double>(end));
    }

    // When each pass started drawing and handed its frame over, for the driver to hold against
    // the moments its frames reached the screen. Written at the end, so that no pass waits for
    // the output.
    static void reportDrawStarts(const std::vector<PauseRecord>& pauses) {
        std::string lines;
        for (const PauseRecord& pause : pauses)
            lines += std::string(reports::DrawStartNs) + ' ' + std::to_string(pause.drawStartNs) +
                     '\n' + reports::DrawEndNs + ' ' + std::to_string(pause.enteredNs) + '\n';
        std::fputs(lines.c_str(), stdout);
        std::fflush(stdout);
    }

    const std::vector<Phase> phases_ = phases();
    std::size_t phase_ = 0;
    std::size_t phaseStart_ = 0;
    std::size_t firstMeasured_ = 0;
    CpuSnapshot start_{};
    float count_ = 0;
};

// Enough runs for a median that one disturbance of the shared machine cannot move.
constexpr int PaceRuns = 3;

// The figures that every run of the pace mode reports.
std::vector<std::string> paceModeReports() {
    std::vector<std::string> names{reports::DrawStartNs, reports::DrawEndNs};
    std::vector<const char*> paces{reports::pace::Start, reports::pace::Pointer};
    for (const reports::RoundPace& pace : reports::RoundPaces)
        paces.push_back(pace.name);
    for (const char* pace : paces)
        for (const char* figure : reports::PaceFigures)
            names.push_back(reports::paceReport(pace, figure));
    return names;
}

// The passes drawn at this pace in the run, phase by phase. The first pass of a phase is left
// out: it follows the input that set the pace, and at the start pace the set-up, whose drawings
// may still be on their way to the screen. At count 0, quicker than the refresh, each drawn
// frame is paired with the screen's drawings by time, not by order.
void addDelays(ScreenDelays& into, const WatchResult& run, const std::string& pace) {
    using namespace reports::pace_figure;
    const std::vector<double> drawStarts =
        reportedValues(run.reported, reports::DrawStartNs, run.name);
    const std::vector<double> drawEnds = reportedValues(run.reported, reports::DrawEndNs, run.name);
    const std::vector<double> firsts =
        reportedValues(run.reported, reports::paceReport(pace, FirstPass), run.name);
    const std::vector<double> lasts =
        reportedValues(run.reported, reports::paceReport(pace, LastPass), run.name);
    for (std::size_t phase = 0; phase < std::min(firsts.size(), lasts.size()); ++phase) {
        const auto first = static_cast<std::size_t>(firsts[phase]) + 1;
        const auto last = static_cast<std::size_t>(lasts[phase]);
        if (pace == reports::pace::Count0)
            addNewestFrameDelays(into, drawStarts, drawEnds, first, last, run.drawings,
                                 programFrameArea());
        else
            addScreenDelays(into, drawStarts, first, last, run.drawings, programFrameArea());
    }
}

} // namespace

int runPaceMode(int argc, char** argv) {
    PaceRounds scenario;
    return runProgram(argc, argv, scenario, false, false);
}

std::vector<double> measurePaces(const Bench& bench, const DisplayServer& server,
                                 ServerFigures& figures) {
    progress("paces on " + server.name +
             ": 3 s start pace, pointer mode, then rounds of counts 0 to 10,000");
    Reports all;
    std::map<std::string, ScreenDelays> delays;
    std::vector<double> startToPointer;
    const std::vector<std::string> expected = paceModeReports();
    for (int run = 0; run < PaceRuns; ++run) {
        const WatchResult result = mustHaveEndedWell(watchRun(
            bench.mode(reports::mode::Pace, server, runName("pace", run, PaceRuns, server.name))));
        requireReports(result.reported, expected, result.name);
        mergeReports(all, result.reported);
        for (const char* pace : reports::DelayPaces)
            addDelays(delays[pace], result, pace);
        const auto period = [&result](const char* pace) {
            return firstReported(result.reported,
                                 reports::paceReport(pace, reports::pace_figure::PeriodNs),
                                 result.name);
        };
        startToPointer.push_back(period(reports::pace::Start) / period(reports::pace::Pointer));
    }
    const std::string runs = "the pace runs on " + server.name;
    const auto cpuUse = [&all, &runs](const char* pace) {
        using namespace reports::pace_figure;
        const auto figure = [&](const char* name) {
            return median(reportedValues(all, reports::paceReport(pace, name), runs));
        };
        return CpuUse{figure(ProgramCpuPercent), figure(ServerCpuPercent), figure(CpuPercent)};
    };
    figures.atStartPace = cpuUse(reports::pace::Start);
    figures.inPointerMode = cpuUse(reports::pace::Pointer);
    for (const char* label : reports::TablePaces) {
        using namespace reports::pace_figure;
        const auto values = [&](const char* figure) {
            return reportedValues(all, reports::paceReport(label, figure), runs);
        };
        PaceFigure& pace = figures.paces.emplace_back();
        pace.label = label;
        pace.count = median(values(Count));
        pace.askedNs = median(values(Steps)) * static_cast<double>(CountingStepLength.count());
        pace.periodNs = median(values(PeriodNs));
        pace.pauseNs = median(values(PauseNs));
        pace.drawnPerSecond = median(values(DrawnPerSecond));
        pace.samples = static_cast<int>(values(PeriodNs).size());
        pace.cpu = cpuUse(label);
    }
    figures.slowRuns = PaceRuns;
    for (const char* pace : reports::DelayPaces)
        figures.delays.push_back(delayFigure(pace, delays[pace]));
    return startToPointer;
}
