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

// Qt's timers wake to the millisecond at best: the pause's last stretch is slept out exactly.
constexpr auto SleptStretch = 2ms;

// Waits until `deadline`, handling Qt's events as they come: the window answers its title bar,
// a close, an expose or a size the window system imposes at once, whatever the pace. The
// display area holds the viewer's input back meanwhile (held_input.h). Nothing wakes the
// program but an event, and then only for as long as its handling takes.
void serveEventsUntil(PassPacer::Clock::time_point deadline, const PassPacer::Timing& clock) {
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (auto left = deadline - clock.now(); left > SleptStretch + 1ms;
         left = deadline - clock.now()) {
        wake.start(std::chrono::duration_cast<std::chrono::milliseconds>(left - SleptStretch));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    clock.waitUntil(deadline);
}

} // namespace

void prepareForFrameLoop() {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

LoopSeams realLoopSeams() {
    const PassPacer::Timing clock = PassPacer::monotonic();
    const auto pacer = std::make_shared<PassPacer>(PassPacer::Timing{
        .now = clock.now, .waitUntil = [clock](PassPacer::Clock::time_point deadline) {
            serveEventsUntil(deadline, clock);
        }});
    return {
        .pause = [pacer](std::int64_t steps) { pacer->pause(steps); },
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
