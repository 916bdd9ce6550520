#include "pass_pacer.h"

#include <cerrno>
#include <ctime>
#include <utility>

namespace {

// steady_clock is CLOCK_MONOTONIC, which clock_nanosleep can wait for absolutely.
void sleepUntilOnMonotonicClock(PassPacer::Clock::time_point deadline) {
    const auto sinceBoot =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    const timespec until{static_cast<time_t>(sinceBoot.count() / 1'000'000'000),
                         static_cast<long>(sinceBoot.count() % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace

PassPacer::Timing PassPacer::monotonic() {
    return {.now = [] { return Clock::now(); }, .waitUntil = sleepUntilOnMonotonicClock};
}

PassPacer::PassPacer(Timing timing) : timing_(std::move(timing)) {}

void PassPacer::pause(std::int64_t steps) {
    const Clock::time_point now = timing_.now();
    const Clock::time_point deadline = previousEnd_.value_or(now) + steps * CountingStepLength;
    if (steps <= 0 || deadline <= now) {
        previousEnd_ = now;
        return;
    }
    timing_.waitUntil(deadline);
    previousEnd_ = deadline;
}

void PassPacer::restart() {
    previousEnd_ = timing_.now();
}
