#pragma once

#include "motion_state.h"

// A pointer position in display units: origin at the first pixel of the picture, x to the
// right, y downward.
struct DisplayPoint {
    float x;
    float y;
};

// The display area's inner surface spans these many units across its 700 × 764 pixels.
inline constexpr double DisplayWidthUnits = 14.882807731628418;
inline constexpr double DisplayHeightUnits = 29.84375;
inline constexpr int InnerWidthPx = 700;
inline constexpr int InnerHeightPx = 764;

// The pace while the pointer drives the frames.
inline constexpr float PointerModeDelayCount = 10000;

DisplayPoint toDisplayUnits(int px, int py);

enum class PointerOutcome { Handled, FloatingPointError };

// In the normal mode the position sets the pace; in pointer mode a move asks for a one-frame
// step, forward for a move down or level, back for a move up.
PointerOutcome applyPointerMove(MotionState& m, float x, float y);

// Switches between the normal mode and pointer mode, saving the motion on the way in and
// putting it back on the way out.
void applyClick(MotionState& m);
