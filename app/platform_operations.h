#pragma once

#include "platform.h"

#include <chrono>

// One counting step of the pause. At 3 µs the start-up pace (1,000,001 steps) shows a frame
// about every three seconds and pointer mode (10,001 steps) about 33 a second. The pointer's
// paces run from as fast as the machine draws (0 steps, top and left edges) to 25.6 ms a frame
// (8,534 steps, bottom-right): towards the bottom-right a frame outlasts a 60 Hz refresh and
// every pace can be told apart; nearer the top-left the beat blurs ever faster. A longer step
// would spread the pointer's paces further but leave the start-up pace a slide show.
inline constexpr std::chrono::nanoseconds CountingStepLength{3000};

// The pause of the frame loop. Each pause ends steps × CountingStepLength after the previous
// one ended, so the time a pass spends drawing and handling events comes out of its pause
// instead of adding to it, and the passes keep the ratios of their counts. It sleeps until that
// one absolute deadline; a deadline already past, or zero steps, waits not at all.
class PassPacer {
public:
    using Clock = std::chrono::steady_clock;

    void pause(std::int64_t steps);

private:
    Clock::time_point previousEnd_{};
};

// What the frame loop needs of the running application, once it exists: merged pointer moves
// could overtake keys typed after them, so every event keeps its turn; and short sleeps end on
// time instead of up to 50 µs late, the kernel's default slack.
void prepareApplication();

Platform realPlatform();
