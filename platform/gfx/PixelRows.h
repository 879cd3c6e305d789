#pragma once
// Rows of true-colour picture pixels (blue, green, red bytes; a 32-bit
// pixel's fourth byte is not colour) as a window surface holds them:
// 0x00RRGGBB words. Every frame the game shows passes through one of these.
#include <cstdint>

#include "platform/Api.h"

namespace plat {

PLAT_API void rgb24ToSurfaceRow(uint32_t* to, const uint8_t* from, int count);
PLAT_API void rgb32ToSurfaceRow(uint32_t* to, const uint8_t* from, int count);

}  // namespace plat
