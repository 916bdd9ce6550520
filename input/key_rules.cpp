/*
 * Maps typed characters to motion commands. Escape is checked first and ends the program.
 * Otherwise any binding whose character matches writes its command into Command, and an unmatched
 * character changes nothing but is still reported as handled.
 */
#include "key_rules.h"

#include <array>

namespace {

struct KeyBinding {
    char16_t character;
    int command;
};

// The keypad's characters are the same characters, so they need no entries of their own.
constexpr std::array keyBindings{
    KeyBinding{u'-', commands::RunBackward}, KeyBinding{u'+', commands::RunForward},
    KeyBinding{u',', commands::RunForward},  KeyBinding{u'/', commands::StepBack},
    KeyBinding{u'*', commands::StepForward}, KeyBinding{u' ', commands::StepForward},
    KeyBinding{u'.', commands::StepForward},
};

} // namespace

KeyOutcome applyKeyChar(MotionState& m, std::int16_t code) {
    if (code == EscapeCode)
        return KeyOutcome::EndProgram;
    const auto character = static_cast<char16_t>(code);
    // The table's characters are all distinct, so at most one binding matches.
    for (const KeyBinding& binding : keyBindings) {
        if (binding.character == character)
            m.Command = binding.command;
    }
    return KeyOutcome::Handled;
}
