#pragma once

#include "platform.h"

#include <chrono>

// One counting step of the pause. At 3 µs the start-up pace (1,000,001 steps) shows a frame
// about every three seconds, pointer mode (10,001 steps) about 33 a second, and the paces
// the pointer sets (0 to about 8,534 steps, up to 25.6 ms) still differ visibly on a 60 Hz
// screen over most of the picture.
inline constexpr std::chrono::nanoseconds CountingStepLength{3000};

// Sleeps until one absolute deadline, start + steps × CountingStepLength, so that long and
// short pauses keep their ratios; no wait at all for zero steps.
void sleepCountingSteps(std::int64_t steps);

// Lets short sleeps end on time instead of up to 50 µs late, the kernel's default slack.
void minimiseTimerSlack();

Platform realPlatform();
