#pragma once

#include "input_handlers.h"

#include <functional>
#include <vector>

// The viewer's input to the picture, held back while the frame loop pauses and handed on to the
// window's handlers, in the order it came, when the pause is over: the window system is served
// during the pause, yet a command still takes effect at the top of the pass after the pump,
// never in the middle of a pause.
class HeldInput final : public InputHandlers {
public:
    explicit HeldInput(InputHandlers& handlers) : handlers_(handlers) {}

    // From now until deliver(), input is held instead of handed on.
    void hold() { holding_ = true; }
    // Hands on what was held, and from now on every input at once. Returns whether there was
    // any.
    bool deliver();
    // Whether input has come since hold().
    bool holdsAny() const { return !held_.empty(); }

    void OnKeyChar(std::int16_t code) override;
    void OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x,
                       float y) override;
    void OnClick() override;
    void OnDoubleClick() override;

private:
    using Call = std::function<void(InputHandlers&)>;
    void handOn(Call call);

    InputHandlers& handlers_;
    std::vector<Call> held_;
    bool holding_ = false;
};
