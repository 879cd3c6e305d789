#pragma once
// Loads a picture through a picture plug-in from memory, as the game does,
// and reads back its first and last pixel when it loads.
#include <cstdint>

#include "foundation/QVDib.h"
#include "platform/gfx/PicturePlugin.h"

inline void loadThroughPlugin(const uint8_t* data, size_t size, const plat::PicturePlugin& plugin) {
    QVDib dib;
    if (dib.loadMemoryViaPlugin(data, static_cast<uint32_t>(size), &plugin)) {
        volatile uint32_t corner =
            dib.getPixelColor(0, 0) ^ dib.getPixelColor(dib.getWidth() - 1, dib.getHeight() - 1);
        (void)corner;
    }
}
