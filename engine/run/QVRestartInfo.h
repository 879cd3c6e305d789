#pragma once
// What survives a restart: the compiled game file to load, the save slot to
// resume (-1 none) and whether that slot is a fixed one.
#include <cstdint>
#include <string>

struct QVRestartInfo {
    std::string gameFile;
    int32_t pendingSlot = -1;
    uint8_t fixed = 0;

    static QVRestartInfo& instance() {
        static QVRestartInfo info;
        return info;
    }
};
