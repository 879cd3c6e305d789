#pragma once
// What the map's resources name: a tile sheet ("Map") and a character
// ("Player"). Texts of the nodes are copied when they are read, so nothing
// here points into a tree that the script may change or delete.
#include <cstdint>
#include <string>

#include "platform/gfx/Geometry.h"

struct QVMapInfo {
    // Tile size in pixels.
    int32_t cx = 32;
    int32_t cy = 32;
    std::string bmpId;
    // The palette attribute file.
    std::string mapInfo;
    plat::ColorRef transColor = 0;
};

struct QVMapChara {
    static constexpr int16_t kFixed = 1;
    // The "Player" node's value: the id scripts know the character by.
    std::string playerId;
    std::string bmpId;
    int16_t flags = 0;
    // Bit set while the end of a triggered action is to be reported.
    uint8_t completionMark = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t cx = 32;
    int16_t cy = 32;
    int16_t direction = 0;
    int16_t action = 0;
    int16_t frame = 0;
    int16_t type = 0;
    int16_t tick = 0;
    int16_t ticksPerFrame = 8;
    // Sprite columns of the sheet; at least 1, so every animation ends.
    int16_t frameCount = 1;
};
