#pragma once
// What the "-gen" action hands to generation: the values stored in the
// script's root statement.
#include <cstdint>
#include <string>

struct QVGenSettings {
    std::string gameId;
    std::string appName;
    std::string author;
    std::string netUrl;
    int32_t maxLine = 4;
    uint8_t msgAutoClosed = 0;
};
