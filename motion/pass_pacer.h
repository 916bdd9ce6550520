#pragma once

#include "pass_steps.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// The pause of the frame loop. Each pause ends steps × CountingStepLength after the previous
// one ended, so the time a pass spends drawing and handling events comes out of its pause
// instead of adding to it, and the passes keep the ratios of their counts. It waits until that
// one absolute deadline; a deadline already past, or zero steps, waits not at all and starts
// the chain again from the moment it returns.
class PassPacer {
public:
    using Clock = std::chrono::steady_clock;
    // Whether the viewer's input has come since the pause began.
    using InputCame = std::function<bool()>;

    // Where the pacer reads the time and how it waits until a moment on that clock: the whole
    // time, which it says with true, or until `inputCame` is true, which it then returns at
    // once to say with false.
    struct Timing {
        std::function<Clock::time_point()> now;
        std::function<bool(Clock::time_point deadline, const InputCame& inputCame)> waitUntil;
    };

    explicit PassPacer(Timing timing);

    // The pauses of `passes` passes of `steps` counting steps each, one after the other, as the
    // passes that one drawn frame stands for make them. Input that comes meanwhile ends them
    // with the pause of the pass in which it came, so that it is handed on at that pass's pump.
    // Returns how many passes paused, from 1 to `passes`.
    std::int64_t pause(std::int64_t steps, std::int64_t passes, const InputCame& inputCame);
    // The loop has just stopped waiting for input instead of pausing: the next pause runs from
    // now, as if a pause had just ended, and not from the pause before the wait.
    void restart();

private:
    Timing timing_;
    std::optional<Clock::time_point> previousEnd_;
};

// Sleeps until `deadline` on the monotonic clock, to the microsecond (clock_nanosleep with an
// absolute deadline).
void sleepUntil(PassPacer::Clock::time_point deadline);
