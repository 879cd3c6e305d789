#pragma once
// SDL key symbols to the desktop's virtual-key codes (internal to the SDL backend).
#include <cstdint>

namespace plat {

struct SdlKey {
    uint32_t vk = 0;  // 0: a key the system has no code for
    bool extended = false;
};

// sym is an SDL_Keycode.
SdlKey sdlKeyToVk(int32_t sym);

}  // namespace plat
