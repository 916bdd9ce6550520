/*
 * Wraps the program's real pause, pump and wait so that each one is stamped with monotonicNs and
 * shown to the scenario before it runs. Each pause adds a PauseRecord whose drawing start is the
 * end of the last pump or wait. attach() must supply the form before any seam is called, because
 * every seam dereferences it.
 */
#include "timed_loop_seams.h"

#include "main_form.h"
#include "probes.h"
#include "real_loop_seams.h"

#include <QCoreApplication>

TimedLoopSeams::TimedLoopSeams(Scenario& scenario, bool skipFirstPause)
    : scenario_(scenario), skipFirstPause_(skipFirstPause), real_(realLoopSeams()) {}

LoopSeams TimedLoopSeams::seams() {
    return {
        .pause =
            [this](std::int64_t steps, std::int64_t passes,
                   const std::function<bool()>& inputCame) {
                return pause(steps, passes, inputCame);
            },
        .pumpEvents = [this] { pump(); },
        .waitForEvents = [this] { wait(); },
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

std::int64_t TimedLoopSeams::pause(std::int64_t steps, std::int64_t passes,
                                   const std::function<bool()>& inputCame) {
    // The record starts with endedNs 0 and the asked steps, steps × passes; this is how the
    // scenario sees it.
    pauses_.push_back({pumpEndedNs_, monotonicNs(), 0, steps * passes});
    scenario_.atPause(*form_, pauses_);
    // A skipped first pause returns every pass without waiting. Otherwise the recorded steps
    // become steps times whatever the real pause returns.
    const std::int64_t paused =
        skipFirstPause_ && pauses_.size() == 1 ? passes : real_.pause(steps, passes, inputCame);
    pauses_.back().steps = steps * paused;
    pauses_.back().endedNs = monotonicNs();
    return paused;
}

void TimedLoopSeams::pump() {
    if (!pumped_) {
        pumped_ = true;
        // This runs only before the first pump, while frame 0 is on screen and no input has been
        // delivered.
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
