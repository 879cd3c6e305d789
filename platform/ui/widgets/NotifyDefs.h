#pragma once
// The WM_NOTIFY protocol of the common controls with the desktop's values:
// the notify header, the shared NM_ codes and the custom-draw stages and
// answers. A control sends WM_NOTIFY (wParam its id, lParam the record) to
// its parent; codes are negative numbers carried in an unsigned field.
#include <cstdint>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/Types.h"

namespace plat {

struct NmHdr {
    HWND hwndFrom = 0;
    uintptr_t idFrom = 0;
    uint32_t code = 0;
};

constexpr uint32_t notifyCode(int32_t code) {
    return static_cast<uint32_t>(code);
}

constexpr uint32_t NM_CLICK = notifyCode(-2);
constexpr uint32_t NM_DBLCLK = notifyCode(-3);
constexpr uint32_t NM_RETURN = notifyCode(-4);
constexpr uint32_t NM_RCLICK = notifyCode(-5);
constexpr uint32_t NM_SETFOCUS = notifyCode(-7);
constexpr uint32_t NM_KILLFOCUS = notifyCode(-8);
constexpr uint32_t NM_CUSTOMDRAW = notifyCode(-12);

// Custom-draw stages and answers.
constexpr uint32_t CDDS_PREPAINT = 0x1;
constexpr uint32_t CDDS_POSTPAINT = 0x2;
constexpr uint32_t CDDS_ITEM = 0x10000;
constexpr uint32_t CDDS_SUBITEM = 0x20000;
constexpr uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr uint32_t CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr uint32_t CDRF_DODEFAULT = 0x0;
constexpr uint32_t CDRF_NEWFONT = 0x2;
constexpr uint32_t CDRF_SKIPDEFAULT = 0x4;
constexpr uint32_t CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr uint32_t CDRF_NOTIFYITEMDRAW = 0x20;
constexpr uint32_t CDRF_NOTIFYSUBITEMDRAW = 0x20;
constexpr uint32_t CDIS_SELECTED = 0x1;
constexpr uint32_t CDIS_FOCUS = 0x10;

struct NmCustomDraw {
    NmHdr hdr;
    uint32_t dwDrawStage = 0;
    DeviceContext* hdc = nullptr;
    Rect rc;
    uintptr_t dwItemSpec = 0;
    uint32_t uItemState = 0;
    intptr_t lItemlParam = 0;
};

// Owner-drawn header items arrive as WM_DRAWITEM of this control type.
constexpr uint32_t ODT_HEADER = 100;

}  // namespace plat
