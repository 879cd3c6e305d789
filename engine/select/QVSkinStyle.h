#pragma once
// How a skinned button looks: the face picture handed over, the caption font
// and colours, the window style and the face-building flags.
#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"

class QVDib;

struct QVSkinStyle {
    // Bits of flags.
    static constexpr uint8_t kBuildStates = 0x20;  // skin is one state; build all three
    static constexpr uint8_t kKeyRegion = 0x40;    // shape by the key colour, no bevel
    static constexpr uint8_t kDoubleFrame = 0x80;  // draw two frames in frameColour

    // The face: three states side by side, or one state with kBuildStates, or
    // null for the drawn face. The button takes it over in every case and
    // leaves its own picture here.
    QVDib* skin = nullptr;
    std::string faceName;
    int height = 16;
    int weight = 400;
    plat::ColorRef frameColour = plat::rgb(222, 222, 222);
    plat::ColorRef activeTextColour = plat::rgb(255, 5, 88);
    plat::ColorRef normalTextColour = plat::rgb(222, 222, 222);
    // 0: child, visible and clipping its siblings.
    uint32_t style = 0;
    int reserved = 0;
    uint8_t flags = 0;
};
