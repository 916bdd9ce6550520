#include "timed_loop_seams.h"

#include "main_form.h"
#include "real_loop_seams.h"
#include "probes.h"

#include <QCoreApplication>

TimedPlatform::TimedPlatform(Scenario& scenario, bool skipFirstPause)
    : scenario_(scenario), skipFirstPause_(skipFirstPause), real_(realPlatform()) {}

Platform TimedPlatform::platform() {
    return {
        .pause = [this](std::int64_t steps) { pause(steps); },
        .pumpEvents = [this] { pump(); },
        .waitForEvents = [this] { wait(); },
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

void TimedPlatform::pause(std::int64_t steps) {
    pauses_.push_back({pumpEndedNs_, monotonicNs(), 0, steps});
    scenario_.atPause(*form_, pauses_);
    if (!(skipFirstPause_ && pauses_.size() == 1))
        real_.pause(steps);
    pauses_.back().endedNs = monotonicNs();
}

void TimedPlatform::pump() {
    if (!pumped_) {
        pumped_ = true;
        scenario_.atFirstPump(*form_);
    }
    real_.pumpEvents();
    pumpEndedNs_ = monotonicNs();
}

void TimedPlatform::wait() {
    scenario_.atWait(*form_);
    real_.waitForEvents();
    pumpEndedNs_ = monotonicNs();
}
