#pragma once
// One control of a dialog template built in code, visible, at (x, y) with
// size (cx, cy) in dialog units.
#include <cstdint>

#include "platform/ui/Styles.h"
#include "platform/ui/widgets/DialogTemplate.h"

inline plat::DialogItemTemplate dialogItem(const char* className, uint32_t id, uint32_t style,
                                           int16_t x, int16_t y, int16_t cx, int16_t cy,
                                           const char* text = "") {
    plat::DialogItemTemplate t;
    t.className = className;
    t.id = id;
    t.style = plat::WS_CHILD | plat::WS_VISIBLE | style;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.text = text;
    return t;
}
