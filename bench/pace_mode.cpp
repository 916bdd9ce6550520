#include "form_modes.h"
#include "frame_loop.h"
#include "main_form.h"
#include "pointer_rules.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "timed_loop_seams.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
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
        put(ProgramCpuPercent, 100 * program / elapsed);
        put(ServerCpuPercent, 100 * server / elapsed);
        put(CpuPercent, 100 * (program + server) / elapsed);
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

} // namespace

int runPaceMode(int argc, char** argv) {
    PaceRounds scenario;
    return runProgram(argc, argv, scenario, false, false);
}
