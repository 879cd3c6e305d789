#pragma once
// One picture layer of the game screen: the background (0) or one of the two
// pictures above it.
#include <cstdint>
#include <string>

#include "foundation/QVEffectDib.h"
#include "foundation/QVKeyRuns.h"

struct QVGameLayer {
    QVEffectDib picture;
    int32_t showType = -1;  // -1 none yet, else a QVEffectDib kind
    std::string file;
    int32_t x = 0;
    int32_t y = 0;
    // The picture's runs of non-key pixels for its plain draws, built at the
    // first one after each change of the picture.
    QVKeyRuns runs;
};
