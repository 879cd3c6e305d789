#pragma once
// Dialog templates built in code: one control, visible, at (x, y) with size
// (cx, cy) in dialog units; a page of the options sheet.
#include <cstdint>

#include "platform/ui/Styles.h"
#include "platform/ui/widgets/DialogDefs.h"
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

// A settings page: 240 x 185 dialog units in 9-point "ＭＳ Ｐゴシック", its
// title on the sheet's tab.
inline plat::DialogTemplate settingsPageTemplate(const char* title) {
    plat::DialogTemplate t;
    t.style = plat::WS_CHILD | plat::WS_CAPTION | plat::DS_SETFONT;
    t.cx = 240;
    t.cy = 185;
    t.title = title;
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    return t;
}
