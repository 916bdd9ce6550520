#include "pass_pacer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

void sleepUntil(PassPacer::Clock::time_point deadline) {
    // steady_clock is CLOCK_MONOTONIC, which clock_nanosleep can wait for absolutely.
    const auto sinceBoot =
        std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    const timespec until{static_cast<time_t>(sinceBoot.count() / 1'000'000'000),
                         static_cast<long>(sinceBoot.count() % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

PassPacer::PassPacer(Timing timing) : timing_(std::move(timing)) {}

std::int64_t PassPacer::pause(std::int64_t steps, std::int64_t passes, const InputCame& inputCame) {
    const Clock::time_point now = timing_.now();
    const Clock::time_point start = previousEnd_.value_or(now);
    const Clock::duration pass = steps * CountingStepLength;
    const Clock::time_point deadline = start + passes * pass;
    if (steps <= 0 || deadline <= now) {
        previousEnd_ = now;
        return passes;
    }
    if (timing_.waitUntil(deadline, inputCame)) {
        previousEnd_ = deadline;
        return passes;
    }
    // The pass in which the input came runs to its end; the chain goes on from there, as if
    // every pass had paused on its own.
    const std::int64_t paused = std::min(passes, (timing_.now() - start) / pass + 1);
    previousEnd_ = start + paused * pass;
    if (*previousEnd_ > timing_.now())
        timing_.waitUntil(*previousEnd_, [] { return false; });
    return paused;
}

void PassPacer::restart() {
    previousEnd_ = timing_.now();
}
