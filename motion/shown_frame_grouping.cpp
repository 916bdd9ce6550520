#include "shown_frame_grouping.h"

#include "pass_pacer.h"
#include "pass_steps.h"

#include <algorithm>

ShownPasses ShownFrameGrouping::next(std::int64_t stepsPerPass, std::chrono::nanoseconds refresh) {
    // A pass of no counting steps goes as one of a single step: no screen tells them apart.
    const std::int64_t steps = std::max<std::int64_t>(stepsPerPass, 1);
    // The first test keeps the pass's length below from overflowing: a step lasts over 1 ns.
    if (refresh.count() <= 0 || steps >= refresh.count() || steps * CountingStepLength >= refresh) {
        carried_ = {};
        return {.passes = 1, .pauseSteps = stepsPerPass};
    }
    const std::chrono::nanoseconds pass = steps * CountingStepLength;
    const std::chrono::nanoseconds due = std::min(carried_, pass) + refresh;
    const std::int64_t passes = due / pass;
    carried_ = due - passes * pass;
    return {.passes = passes, .pauseSteps = passes * steps};
}

ShownPasses ShownFrameGrouping::next(const MotionState& m, std::chrono::nanoseconds refresh) {
    MotionState afterFirst = m;
    advanceFrame(afterFirst);
    return next(countingSteps(m.DelayCount),
                beatStandsStill(afterFirst) ? std::chrono::nanoseconds{} : refresh);
}
