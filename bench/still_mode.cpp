#include "form_modes.h"
#include "main_form.h"
#include "pointer_targets.h"
#include "probes.h"
#include "program_run.h"
#include "timed_platform.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Long enough for the last repaint, and the display server's work behind it, to be over.
constexpr int SettleMs = 500;
constexpr int WindowMs = 3000;
// The pace at the middle of the picture.
constexpr float MiddleCount = 2136;

enum class Stand { TopLeft, Middle, PointerMode };

// Brings the beat to a stand after the first pass and leaves it alone: once it has settled, the
// CPU used over a window and the passes run in it, then the program ends.
class StandingStill : public Scenario {
public:
    explicit StandingStill(Stand stand) : stand_(stand) {}

    void atPause(MainForm& form, const std::vector<PauseRecord>& pauses) override {
        ++passes_;
        if (pauses.size() == 1)
            stop(form.picture1());
    }

    void atWait(MainForm& form) override {
        ++passes_;
        if (std::exchange(waited_, true))
            return;
        QTimer::singleShot(SettleMs, [this, &form] {
            start_ = CpuSnapshot::now();
            passesAtStart_ = passes_;
            QTimer::singleShot(WindowMs, [this, &form] { report(form); });
        });
    }

private:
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

    void report(MainForm& form) const {
        const CpuSnapshot end = CpuSnapshot::now();
        const CpuShares cpu = cpuSharesBetween(start_, end);
        ::report("program_cpu_percent", cpu.programPercent);
        ::report("server_cpu_percent", cpu.xServerPercent);
        ::report("cpu_percent", cpu.totalPercent);
        ::report("passes_in_window", static_cast<double>(passes_ - passesAtStart_));
        ::report("window_s", static_cast<double>(end.atNs - start_.atNs) / 1e9);
        postEscape(form.picture1());
    }

    Stand stand_;
    int passes_ = 0;
    int passesAtStart_ = 0;
    bool waited_ = false;
    CpuSnapshot start_{};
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
