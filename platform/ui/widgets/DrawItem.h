#pragma once
// The record an owner-drawn control hands its parent with WM_DRAWITEM
// (wParam the control id, lParam this record).
#include <cstdint>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Types.h"

namespace plat {

struct DrawItemStruct {
    uint32_t CtlType = 0;
    uint32_t CtlID = 0;
    uint32_t itemID = 0;
    uint32_t itemAction = 0;
    uint32_t itemState = 0;
    HWND hwndItem = 0;
    DeviceContext* hDC = nullptr;
    Rect rcItem;
    uintptr_t itemData = 0;
};

}  // namespace plat
