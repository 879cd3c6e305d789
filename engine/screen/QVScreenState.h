#pragma once
// What the screen shows, as the script last asked for it: the three layer
// requests, the background music and whether the message window is shown.
#include <array>
#include <cstdint>
#include <string>

struct QVLayerSpec {
    int32_t type = -1;  // -1 keep, else a show type (0 hidden, 1 shown, 2-5 transitions)
    std::string file;
    int32_t x = 0;
    int32_t y = 0;
};

struct QVScreenState {
    std::array<QVLayerSpec, 3> layers;
    std::string music;
    bool messageShown = false;
};
