#pragma once
// Colours with the desktop's values; the point, size and rectangle types are
// the window layer's (platform/ui/Types.h), shared by every drawing routine.
#include <cstdint>

#include "platform/ui/Types.h"

namespace plat {

// 0x00BBGGRR, as the desktop's colour values.
using ColorRef = uint32_t;

constexpr ColorRef rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) |
           (static_cast<ColorRef>(b) << 16);
}
constexpr uint8_t redOf(ColorRef c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t greenOf(ColorRef c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t blueOf(ColorRef c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

// Window surfaces hold 0x00RRGGBB pixels.
constexpr uint32_t colorToSurfacePixel(ColorRef c) {
    return static_cast<uint32_t>(redOf(c)) << 16 | static_cast<uint32_t>(greenOf(c)) << 8 |
           blueOf(c);
}
constexpr ColorRef surfacePixelToColor(uint32_t p) {
    return rgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
               static_cast<uint8_t>(p));
}

// GetPixel's answer for a point outside the picture or the clip.
constexpr ColorRef kInvalidColor = 0xFFFFFFFF;

}  // namespace plat
