#include "pass_steps.h"

#include <cmath>

namespace {

// Every dividend is kept non-negative by adding FrameCount - 1 for a step back.
constexpr int BackOne = FrameCount - 1;

int wrap(int index) {
    return index % FrameCount;
}

} // namespace

void setStartValues(MotionState& m) {
    m.Command = commands::Running;
    m.DelayCount = StartDelayCount;
}

int advanceFrame(MotionState& m) {
    if (m.Command == commands::RunBackward) {
        m.FrameIndex = wrap(m.FrameIndex + BackOne);
        m.Forward = 0;
        m.Reverse = 1;
        m.Command = commands::Running;
    }
    if (m.Command == commands::RunForward) {
        m.FrameIndex = wrap(m.FrameIndex + 1);
        m.Reverse = 0;
        m.Forward = 1;
        m.Command = commands::Running;
    }
    // A running beat set going by a key cancels the step: the stop lands on the frame on show.
    if (m.Command == commands::StepBack) {
        m.FrameIndex = wrap(m.FrameIndex + BackOne + m.Reverse + m.Forward);
        m.Forward = 0;
        m.Reverse = 0;
        m.Command = commands::Stopped;
    }
    if (m.Command == commands::StepForward) {
        m.FrameIndex = wrap(m.FrameIndex + 1 - m.Reverse - m.Forward);
        m.Forward = 0;
        m.Reverse = 0;
        m.Command = commands::Stopped;
    }
    if (m.Command != commands::Stopped && m.Reverse == 0)
        m.FrameIndex = wrap(m.FrameIndex + m.Command);
    if (m.Reverse == 1)
        m.FrameIndex = wrap(m.FrameIndex + BackOne);
    return m.FrameIndex;
}

int advanceFrames(MotionState& m, std::int64_t passes) {
    advanceFrame(m);
    if (passes <= 1)
        return m.FrameIndex;
    // The first pass has consumed the command: every later one moves the frame by the same
    // amount and changes nothing else.
    MotionState next = m;
    const int move = (advanceFrame(next) - m.FrameIndex + FrameCount) % FrameCount;
    m.FrameIndex = wrap(m.FrameIndex + static_cast<int>((passes - 1) % FrameCount) * move);
    return m.FrameIndex;
}

bool beatStandsStill(const MotionState& m) {
    return m.Command == commands::Stopped && m.Reverse == 0;
}

std::int64_t countingSteps(float delayCount) {
    if (!(delayCount >= 0)) // negative, or not a number
        return 0;
    constexpr double most = 0x1p62; // far beyond any pace, well inside the counter's range
    return static_cast<std::int64_t>(std::floor(std::min<double>(delayCount, most))) + 1;
}
