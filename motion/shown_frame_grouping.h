#pragma once

#include "motion_state.h"

#include <chrono>
#include <cstdint>

// The passes the loop counts out for one frame it draws, and the counting steps their pauses
// add up to.
struct ShownPasses {
    std::int64_t passes = 1;
    std::int64_t pauseSteps = 0;

    std::int64_t stepsPerPass() const { return pauseSteps / passes; }

    friend bool operator==(const ShownPasses&, const ShownPasses&) = default;
};

// How many passes each drawn frame stands for. A pass that lasts at least one refresh of the
// screen is drawn on its own. Shorter passes are counted out together, as many as fill one
// refresh, since the screen could show only one of their frames: the beat keeps its pace, and
// one frame is drawn a refresh. A refresh seldom holds a whole number of passes; what is left
// over is carried to the next frame, so that frames are drawn at the refresh rate and not only
// on every second refresh, and the frames shown vary instead of repeating a few of the beat's
// eighteen. Where nothing limits how often frames are seen (`refresh` zero), every pass is
// drawn with its own pause.
class ShownFrameGrouping {
public:
    ShownPasses next(std::int64_t stepsPerPass, std::chrono::nanoseconds refresh);
    // The passes the next drawn frame stands for, at the pace of `m` as the first of them finds
    // it. A beat that stands still after that pass goes pass by pass: its frame is the same
    // whatever the count, and the loop waits for input after the pass's own pause, as it would
    // with no screen to limit it.
    ShownPasses next(const MotionState& m, std::chrono::nanoseconds refresh);

private:
    std::chrono::nanoseconds carried_{}; // of the last refresh, less than one pass
};
