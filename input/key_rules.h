#pragma once

#include "motion_state.h"

#include <cstdint>

inline constexpr std::int16_t EscapeCode = 27;

enum class KeyOutcome { Handled, EndProgram };

// What a typed character does: Escape ends the program, the command characters write
// their code into Command, every other character leaves the motion alone.
KeyOutcome applyKeyChar(MotionState& m, std::int16_t code);
