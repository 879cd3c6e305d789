#pragma once
// A block of game data handed to a control by WM_QV_LOADBINARY. The block is
// the C library's malloc, so that a control of another deliverable frees it
// with free.
#include <cstdint>

struct QVBinaryData {
    int32_t size = 0;
    uint8_t* data = nullptr;
};
