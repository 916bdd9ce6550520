#include "platform_operations.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>

void PassPacer::pause(std::int64_t steps) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point start = previousEnd_ == Clock::time_point{} ? now : previousEnd_;
    const Clock::time_point deadline = start + steps * CountingStepLength;
    if (steps <= 0 || deadline <= now) {
        previousEnd_ = now;
        return;
    }
    // steady_clock is CLOCK_MONOTONIC, which clock_nanosleep can wait for absolutely.
    const auto sinceBoot =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    const timespec until{static_cast<time_t>(sinceBoot.count() / 1'000'000'000),
                         static_cast<long>(sinceBoot.count() % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    previousEnd_ = deadline;
}

void prepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

Platform realPlatform() {
    return {
        .pause = [pacer = PassPacer{}](std::int64_t steps) mutable { pacer.pause(steps); },
        .pumpEvents = [] { QCoreApplication::processEvents(); },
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
