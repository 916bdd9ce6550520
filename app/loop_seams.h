#pragma once

#include <cstdint>
#include <functional>

// The operations the window needs from the outside world. The program passes the real
// ones (real_loop_seams.h); tests pass fakes, so that they can run passes one at a
// time without waiting and see an end request instead of a dead process.
struct LoopSeams {
    // Waits out the pauses of `passes` passes of `steps` counting steps each, one after the
    // other. Input to the picture that comes meanwhile, which `inputCame` tells, ends them with
    // the pause of the pass in which it came. Returns how many passes paused.
    std::function<std::int64_t(std::int64_t steps, std::int64_t passes,
                               const std::function<bool()>& inputCame)>
        pause;
    // Handles every pending event, then returns.
    std::function<void()> pumpEvents;
    // In place of the pump after a pause that leaves the beat standing still: blocks until an
    // event arrives, handles every pending event, then returns. The next pause runs from then
    // on.
    std::function<void()> waitForEvents;
    // Ends the program at once with this exit status. The real one never returns.
    std::function<void(int status)> endProgram;
};
