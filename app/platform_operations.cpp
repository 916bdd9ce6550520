#include "platform_operations.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/prctl.h>

void sleepCountingSteps(std::int64_t steps) {
    if (steps <= 0)
        return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto wait = std::chrono::nanoseconds(steps * CountingStepLength.count());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    deadline.tv_sec += static_cast<time_t>(seconds.count());
    deadline.tv_nsec += static_cast<long>((wait - seconds).count());
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void minimiseTimerSlack() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

Platform realPlatform() {
    return {
        .pause = sleepCountingSteps,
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
