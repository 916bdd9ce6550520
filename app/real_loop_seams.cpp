#include "real_loop_seams.h"

#include "pass_pacer.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/prctl.h>

namespace {

using namespace std::chrono_literals;
using Clock = PassPacer::Clock;

// Qt's timers wake to the millisecond at best: the pause's last stretch is slept out exactly,
// in sleeps between which the events that came are handled, so that input which comes then
// still ends the pause with its own pass, give or take one sleep. Shorter sleeps would place
// it more closely among the quickest passes, but each is one more wakeup a refresh: at count 0,
// sleeps of a millisecond add about a third to the program's CPU, of a quarter of one two thirds.
constexpr auto SleptStretch = 2ms;
constexpr auto LookForInputEvery = 1ms;

// Waits until `deadline`, handling Qt's events as they come: the window answers its title bar,
// a close, an expose or a size the window system imposes at once, whatever the pace. The form
// holds the viewer's input back meanwhile (held_input.h), and its coming ends the wait. Nothing
// wakes the program but an event, and then only for as long as its handling takes.
bool serveEventsUntil(Clock::time_point deadline, const PassPacer::InputCame& inputCame) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (auto left = deadline - Clock::now(); left > SleptStretch + 1ms;
         left = deadline - Clock::now()) {
        wake.start(std::chrono::duration_cast<std::chrono::milliseconds>(left - SleptStretch));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (inputCame())
            return false;
    }
    for (auto look = Clock::now() + LookForInputEvery; look < deadline; look += LookForInputEvery) {
        sleepUntil(look);
        QCoreApplication::processEvents();
        if (inputCame())
            return false;
    }
    sleepUntil(deadline);
    return true;
}

} // namespace

void prepareForFrameLoop() {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

LoopSeams realLoopSeams() {
    const auto pacer = std::make_shared<PassPacer>(
        PassPacer::Timing{.now = [] { return Clock::now(); }, .waitUntil = serveEventsUntil});
    return {
        .pause =
            [pacer](std::int64_t steps, std::int64_t passes,
                    const PassPacer::InputCame& inputCame) {
                return pacer->pause(steps, passes, inputCame);
            },
        .pumpEvents = [] { QCoreApplication::processEvents(); },
        .waitForEvents =
            [pacer] {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                pacer->restart();
            },
        // The frame loop never returns to the application's event loop, so the program
        // cannot leave through it: it exits from inside the handler that ends it.
        .endProgram =
            [](int status) {
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(status);
            },
    };
}
