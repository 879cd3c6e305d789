#pragma once
// One choice of a selection.
#include <cstdint>
#include <string>

struct QVSelItem {
    // The label to jump to (jump selections only).
    std::string link;
    // The node index of a node-list choice, else 0.
    int32_t value = 0;
    // 1 unless the choice is disabled or its button could not be made.
    uint8_t enabled = 1;
};
