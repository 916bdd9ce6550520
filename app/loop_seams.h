#pragma once

#include <cstdint>
#include <functional>

// The operations the window needs from the outside world. The program passes the real
// ones (real_loop_seams.h); tests pass fakes, so that they can run passes one at a
// time without waiting and see an end request instead of a dead process.
struct LoopSeams {
    // Waits out the given number of counting steps.
    std::function<void(std::int64_t steps)> pause;
    // Handles every pending event, then returns.
    std::function<void()> pumpEvents;
    // In place of the pump after a pause that leaves the beat standing still: blocks until an
    // event arrives, handles every pending event, then returns. The next pause runs from then
    // on.
    std::function<void()> waitForEvents;
    // Ends the program at once with this exit status. The real one never returns.
    std::function<void(int status)> endProgram;
};
