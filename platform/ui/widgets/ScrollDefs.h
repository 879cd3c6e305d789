#pragma once
// Scroll bars with the desktop's values: bar kinds, scroll codes of
// WM_HSCROLL and WM_VSCROLL, the scroll-information record and the
// scroll-bar control's messages and styles.
#include <cstdint>

namespace plat {

constexpr int32_t SB_HORZ = 0;
constexpr int32_t SB_VERT = 1;
constexpr int32_t SB_CTL = 2;
constexpr int32_t SB_BOTH = 3;

constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINELEFT = 0;
constexpr uint32_t SB_LINEDOWN = 1;
constexpr uint32_t SB_LINERIGHT = 1;
constexpr uint32_t SB_PAGEUP = 2;
constexpr uint32_t SB_PAGELEFT = 2;
constexpr uint32_t SB_PAGEDOWN = 3;
constexpr uint32_t SB_PAGERIGHT = 3;
constexpr uint32_t SB_THUMBPOSITION = 4;
constexpr uint32_t SB_THUMBTRACK = 5;
constexpr uint32_t SB_TOP = 6;
constexpr uint32_t SB_LEFT = 6;
constexpr uint32_t SB_BOTTOM = 7;
constexpr uint32_t SB_RIGHT = 7;
constexpr uint32_t SB_ENDSCROLL = 8;

constexpr uint32_t SIF_RANGE = 0x1;
constexpr uint32_t SIF_PAGE = 0x2;
constexpr uint32_t SIF_POS = 0x4;
constexpr uint32_t SIF_DISABLENOSCROLL = 0x8;
constexpr uint32_t SIF_TRACKPOS = 0x10;
constexpr uint32_t SIF_ALL = 0x17;

struct ScrollInfo {
    uint32_t cbSize = sizeof(ScrollInfo);
    uint32_t fMask = 0;
    int32_t nMin = 0;
    int32_t nMax = 0;
    uint32_t nPage = 0;
    int32_t nPos = 0;
    int32_t nTrackPos = 0;
};

constexpr uint32_t SBS_HORZ = 0x0;
constexpr uint32_t SBS_VERT = 0x1;

constexpr uint32_t SBM_SETPOS = 0x00E0;
constexpr uint32_t SBM_GETPOS = 0x00E1;
constexpr uint32_t SBM_SETRANGE = 0x00E2;
constexpr uint32_t SBM_GETRANGE = 0x00E3;
constexpr uint32_t SBM_ENABLE_ARROWS = 0x00E4;
constexpr uint32_t SBM_SETRANGEREDRAW = 0x00E6;
constexpr uint32_t SBM_SETSCROLLINFO = 0x00E9;
constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;

}  // namespace plat
