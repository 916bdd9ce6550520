#include "timed_loop_seams.h"

#include "main_form.h"
#include "probes.h"
#include "real_loop_seams.h"

#include <QCoreApplication>

TimedLoopSeams::TimedLoopSeams(Scenario& scenario, bool skipFirstPause)
    : scenario_(scenario), skipFirstPause_(skipFirstPause), real_(realLoopSeams()) {}

LoopSeams TimedLoopSeams::seams() {
    return {
        .pause = [this](std::int64_t steps) { pause(steps); },
        .pumpEvents = [this] { pump(); },
        .waitForEvents = [this] { wait(); },
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

void TimedLoopSeams::pause(std::int64_t steps) {
    pauses_.push_back({pumpEndedNs_, monotonicNs(), 0, steps});
    scenario_.atPause(*form_, pauses_);
    if (!(skipFirstPause_ && pauses_.size() == 1))
        real_.pause(steps);
    pauses_.back().endedNs = monotonicNs();
}

void TimedLoopSeams::pump() {
    if (!pumped_) {
        pumped_ = true;
        scenario_.atFirstPump(*form_);
    }
    real_.pumpEvents();
    pumpEndedNs_ = monotonicNs();
}

void TimedLoopSeams::wait() {
    scenario_.atWait(*form_);
    real_.waitForEvents();
    pumpEndedNs_ = monotonicNs();
}
