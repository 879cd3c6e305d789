#pragma once
// A window's own scroll bars (WS_HSCROLL, WS_VSCROLL) and the scroll-bar
// functions of the handle API. SB_CTL forwards to a scroll-bar control.
//
// FIXME: the window layer has no non-client area yet, so a window's bars are
// scroll-bar children laid along its right and bottom edges over its client
// area, which does not shrink for them. They are placed again by every call
// here; a window that is resized calls setScrollInfo afterwards anyway.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/Types.h"
#include "platform/ui/widgets/ScrollDefs.h"

namespace plat {

// Answers the new position. A window bar whose range leaves nothing to scroll
// is hidden, unless SIF_DISABLENOSCROLL asks to keep it (then it is inert).
PLAT_API int32_t setScrollInfo(HWND hwnd, int32_t bar, const ScrollInfo& info, bool redraw = true);
PLAT_API bool getScrollInfo(HWND hwnd, int32_t bar, ScrollInfo& info);
PLAT_API int32_t setScrollPos(HWND hwnd, int32_t bar, int32_t pos, bool redraw = true);
PLAT_API int32_t getScrollPos(HWND hwnd, int32_t bar);
PLAT_API bool setScrollRange(HWND hwnd, int32_t bar, int32_t min, int32_t max, bool redraw = true);
PLAT_API bool getScrollRange(HWND hwnd, int32_t bar, int32_t& min, int32_t& max);
PLAT_API bool showScrollBar(HWND hwnd, int32_t bar, bool show);
// The bar window of a window's own bar (0 when it has none), for tests and
// for code that scripts clicks on it.
PLAT_API HWND windowScrollBar(HWND hwnd, int32_t bar);

}  // namespace plat
