#pragma once

#include "frame_loop.h"

#include <functional>
#include <memory>
#include <optional>

// The one deadline the window arms: when the frame loop must next run.
class Deadline {
public:
    virtual ~Deadline() = default;
    // From now on `reached` is called once `at` has passed, in place of any time armed before;
    // none disarms it.
    virtual void arm(std::optional<FrameLoop::Time> at) = 0;
};

// What the window needs of the outside world to run its frame loop: the clock the loop reads
// and the deadline it arms. The program passes the real ones (realLoopSeams); tests pass a fake
// clock and a deadline they reach when they choose, so that no test waits.
struct LoopSeams {
    std::function<FrameLoop::Time()> now;
    // The deadline, which calls `reached` on Qt's event loop once the time armed has passed.
    std::function<std::unique_ptr<Deadline>(std::function<void()> reached)> makeDeadline;
};

// The steady clock, and a deadline of the kernel's (a timer file under a socket notifier) that
// wakes the event loop to the microsecond, where Qt's timers wake to the millisecond at best.
LoopSeams realLoopSeams();
