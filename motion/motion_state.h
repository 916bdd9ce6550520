#pragma once

// The record through which the input handlers steer the frame loop. The window holds
// one for its whole life; every field starts at 0.
struct MotionState {
    int FrameIndex = 0;   // frame on show, 0 to 17 once the loop runs
    int Command = 0;      // a code of `commands` below
    int Reverse = 0;      // 1: the beat runs backward
    int Forward = 0;      // 1: the beat was set running forward by a key
    float DelayCount = 0; // end value of the count that makes the pause after a frame
    int MouseMode = 0;    // 0: the pointer sets the pace; 1: the pointer drives the frames
    float LastY = 0;      // pointer height at the last move in pointer mode
    int SavedCommand = 0; // the motion saved on entering pointer mode ...
    int SavedForward = 0;
    int SavedReverse = 0; // ... and put back on leaving it

    friend bool operator==(const MotionState&, const MotionState&) = default;
};

inline constexpr int FrameCount = 18;

// Values of MotionState::Command.
namespace commands {
inline constexpr int Stopped = 0;
inline constexpr int Running = 1; // one frame a pass, backward while Reverse is 1
inline constexpr int RunForward = 3;
inline constexpr int RunBackward = -1;
// Stop on the frame on show if a run key set the beat going, else step one frame and stop.
inline constexpr int StepForward = 2;
inline constexpr int StepBack = -2;
} // namespace commands
