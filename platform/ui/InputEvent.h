#pragma once
// Input as the backends report it: one record per user action, addressed to a
// top-level window, with positions in that window's client coordinates. The
// SDL backend turns SDL events into these at its edge; the headless backend
// receives them from tests.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace plat {

enum class InputType : uint8_t {
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyDown,
    KeyUp,
    Text,      // cp932 bytes typed, after any input method
    Close,     // the user asked to close the window
    Expose,    // the backend lost the window's pixels
    Activate,  // the backend's window gained (active) or lost focus
    Moved,     // the user moved the backend's window; pos is its new screen position
};

enum class MouseButton : uint8_t { Left, Right, Middle };

// Modifier bits of an input record.
enum : uint32_t { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };

struct InputEvent {
    InputType type = InputType::MouseMove;
    HWND window = 0;
    Point pos;
    MouseButton button = MouseButton::Left;
    int32_t wheelDelta = 0;
    uint32_t vk = 0;
    uint32_t scanCode = 0;
    bool extended = false;
    uint32_t repeat = 1;
    uint32_t modifiers = 0;
    bool active = false;
    std::string text;
};

}  // namespace plat
