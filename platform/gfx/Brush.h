#pragma once
#include <cstdint>

#include "platform/gfx/Geometry.h"

namespace plat {

constexpr int kBsSolid = 0;
constexpr int kBsNull = 1;  // the hollow brush

// Brushes are small values; a device context keeps a copy of the selected one.
struct Brush {
    int style = kBsSolid;
    ColorRef color = 0;
    friend bool operator==(const Brush&, const Brush&) = default;
};

}  // namespace plat
