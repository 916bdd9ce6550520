#include "pointer_rules.h"

#include <cmath>

namespace {
// The normal mode's pace is DelayCount := x × 30 × y. The factor turns the product of the
// pointer's coordinates, 0 to about 284 over the picture, into counts from 0 along the top and
// left edges to 8,516 at the bottom-right pixel: the quickest and the slowest pace the pointer
// sets from inside the window.
constexpr double PaceFactor = 30;
} // namespace

DisplayPoint toDisplayUnits(int px, int py) {
    return {static_cast<float>(px * DisplayWidthUnits / InnerWidthPx),
            static_cast<float>(py * DisplayHeightUnits / InnerHeightPx)};
}

PointerOutcome applyPointerMove(MotionState& m, float x, float y) {
    if (m.MouseMode == 0) {
        // Exact in double precision, then rounded once to single precision.
        const auto pace = static_cast<float>(double{x} * PaceFactor * double{y});
        if (!std::isfinite(pace))
            return PointerOutcome::FloatingPointError;
        m.DelayCount = pace;
    }
    if (m.MouseMode != 0) {
        m.DelayCount = PointerModeDelayCount;
        m.Command = y >= m.LastY ? commands::StepForward : commands::StepBack;
        m.LastY = y;
    }
    return PointerOutcome::Handled;
}

void applyClick(MotionState& m) {
    if (m.MouseMode == 0) {
        m.SavedCommand = m.Command;
        m.SavedForward = m.Forward;
        m.SavedReverse = m.Reverse;
    }
    m.MouseMode = (m.MouseMode + 1) % 2;
    if (m.MouseMode == 0) {
        m.Command = m.SavedCommand;
        m.Forward = m.SavedForward;
        m.Reverse = m.SavedReverse;
    }
}
