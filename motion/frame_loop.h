#pragma once

#include "motion_state.h"

#include <cstdint>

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
