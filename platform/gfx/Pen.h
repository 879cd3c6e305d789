#pragma once
#include <cstdint>

#include "platform/gfx/Geometry.h"

namespace plat {

constexpr int kPsSolid = 0;
constexpr int kPsNull = 5;

// Pens are small values; a device context keeps a copy of the selected one.
struct Pen {
    int style = kPsSolid;
    int width = 1;
    ColorRef color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

}  // namespace plat
