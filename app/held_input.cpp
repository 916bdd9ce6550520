/*
 * Input reaches the handlers at once, or is stored while holding as a closure that replays it;
 * deliver() ends holding and replays the store in arrival order.
 */
#include "held_input.h"

#include <utility>

bool HeldInput::deliver() {
    holding_ = false;
    // Emptied before the replay, so input that a handler causes meanwhile is handed on at once
    // rather than added to the vector being walked.
    const std::vector<Call> held = std::exchange(held_, {});
    for (const Call& call : held)
        call(handlers_);
    return !held.empty();
}

void HeldInput::handOn(Call call) {
    if (holding_)
        held_.push_back(std::move(call));
    else
        call(handlers_);
}

void HeldInput::OnKeyChar(std::int16_t code) {
    handOn([code](InputHandlers& h) { h.OnKeyChar(code); });
}

void HeldInput::OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x,
                              float y) {
    handOn([=](InputHandlers& h) { h.OnPointerMove(buttons, modifiers, x, y); });
}

void HeldInput::OnClick() {
    handOn([](InputHandlers& h) { h.OnClick(); });
}

void HeldInput::OnDoubleClick() {
    handOn([](InputHandlers& h) { h.OnDoubleClick(); });
}
