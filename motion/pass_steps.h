#pragma once

#include "motion_state.h"

#include <chrono>
#include <cstdint>

// One counting step of the pause. At 3 µs the start-up pace (1,000,001 steps) shows a frame
// about every three seconds and pointer mode (10,001 steps) about 33 a second. The pointer's
// paces run from as fast as the machine draws (count 0, top and left edges) to 25.6 ms a frame
// (count 8,516, the picture's bottom-right pixel at (699, 489)): towards the bottom-right a
// frame outlasts a 60 Hz refresh and every pace can be told apart; nearer the top-left the
// beat blurs ever faster. A longer step would spread the pointer's paces further but leave the
// start-up pace a slide show.
inline constexpr std::chrono::nanoseconds CountingStepLength{3000};

// The pace at start: by far the slowest the viewer meets.
inline constexpr float StartDelayCount = 1000000;

// Set once, right after the set-up; they overwrite whatever a handler wrote to these two
// fields during the set-up's pumps.
void setStartValues(MotionState& m);

// The opening steps of a pass: consumes the pending command and moves FrameIndex.
// Returns the frame the pass shows.
int advanceFrame(MotionState& m);

// `passes` passes (at least one) with no input between them, counted out in one step: the
// same FrameIndex, Command, Forward and Reverse as that many calls of advanceFrame. Returns the
// frame the last of them shows.
int advanceFrames(MotionState& m, std::int64_t passes);

// The next pass would show the frame on show again. Only the handlers change the fields this
// reads, so every pass after it shows that frame too, until an input arrives.
bool beatStandsStill(const MotionState& m);

// How many counting steps a pause with this end value makes: the counter takes the
// values 0, 1, 2, ... while it does not exceed delayCount.
std::int64_t countingSteps(float delayCount);
