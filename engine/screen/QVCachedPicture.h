#pragma once
// A picture the game screen lends to controls by name; the cache keeps it.
#include <cstdint>

#include "foundation/QVDib.h"

struct QVCachedPicture {
    QVDib picture;
    uint32_t lastUse = 0;  // seconds
    int32_t useCount = 1;
};
