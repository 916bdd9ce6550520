#pragma once

#include <Qt>

#include <cstdint>

// The display area's input, as the main window's handlers take it.
class InputHandlers {
public:
    virtual void OnKeyChar(std::int16_t code) = 0;
    // x and y are in display units.
    virtual void OnPointerMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x,
                               float y) = 0;
    virtual void OnClick() = 0;
    virtual void OnDoubleClick() = 0;

protected:
    ~InputHandlers() = default;
};
