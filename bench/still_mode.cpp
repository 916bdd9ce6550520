#include "form_modes.h"
#include "main_form.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "report_names.h"
#include "timed_loop_seams.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The pace at the middle of the picture.
constexpr float MiddleCount = 2136;

enum class Stand { TopLeft, Middle, PointerMode };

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

} // namespace

int runStillMode(int argc, char** argv) {
    const char* where = argc > 2 ? argv[2] : "";
    Stand stand{};
    if (std::strcmp(where, "top-left") == 0)
        stand = Stand::TopLeft;
    else if (std::strcmp(where, "middle") == 0)
        stand = Stand::Middle;
    else if (std::strcmp(where, "pointer-mode") == 0)
        stand = Stand::PointerMode;
    else {
        std::fprintf(
            stderr, "quorvanel-bench still: top-left, middle or pointer-mode, not \"%s\"\n", where);
        return EXIT_FAILURE;
    }
    StandingStill scenario(stand);
    // The first pass's 3 s at the start pace would only be waited out.
    return runProgram(argc, argv, scenario, true, false);
}
