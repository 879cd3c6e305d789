#pragma once
// What the "-gen" action hands to generation: the values stored in the
// script's root statement.
// FIXME: the engine's generation driver brings this record; until it is in
// every tree, the shell keeps its own copy of the same fields.
#if __has_include("engine/QVGenSettings.h")
#include "engine/QVGenSettings.h"
#else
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
#endif
