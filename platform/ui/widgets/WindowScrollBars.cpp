#include "platform/ui/widgets/WindowScrollBars.h"

#include <map>

#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollBar.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

struct Bars {
    HWND horz = 0;
    HWND vert = 0;
};

// User-interface thread only.
std::map<HWND, Bars>& registry() {
    static std::map<HWND, Bars> bars;
    return bars;
}

uint32_t styleBit(int32_t bar) {
    return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
}

void place(HWND hwnd) {
    auto it = registry().find(hwnd);
    if (it == registry().end()) return;
    const Rect c = getClientRect(hwnd);
    const int s = StylePainter::kScrollSize;
    const bool h = it->second.horz && (getWindowLong(it->second.horz, GWL_STYLE) & WS_VISIBLE);
    const bool v = it->second.vert && (getWindowLong(it->second.vert, GWL_STYLE) & WS_VISIBLE);
    if (it->second.vert)
        setWindowPos(it->second.vert, HWND_TOP, c.right - s, 0, s, c.bottom - (h ? s : 0),
                     SWP_NOACTIVATE);
    if (it->second.horz)
        setWindowPos(it->second.horz, HWND_TOP, 0, c.bottom - s, c.right - (v ? s : 0), s,
                     SWP_NOACTIVATE);
}

// The bar window, created on first use for a window that has the style bit
// or when create is set.
HWND barOf(HWND hwnd, int32_t bar, bool create) {
    if (!isWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    auto& map = registry();
    for (auto it = map.begin(); it != map.end();)  // forget windows that are gone
        it = isWindow(it->first) ? std::next(it) : map.erase(it);
    Bars& b = map[hwnd];
    HWND& slot = bar == SB_HORZ ? b.horz : b.vert;
    if (slot && !isWindow(slot)) slot = 0;
    const bool styled =
        (static_cast<uint32_t>(getWindowLong(hwnd, GWL_STYLE)) & styleBit(bar)) != 0;
    if (slot || !(create || styled)) return slot;
    auto* sb = new ScrollBar();
    sb->setAutoDelete(true);
    const uint32_t style = static_cast<uint32_t>(WS_CHILD) | (styled ? WS_VISIBLE : 0u) |
                           (bar == SB_VERT ? SBS_VERT : SBS_HORZ);
    if (!sb->createChild(hwnd, 0, {0, 0, 0, 0}, style)) {
        delete sb;
        return 0;
    }
    sb->setWindowTarget(hwnd, bar);
    slot = sb->handle();
    place(hwnd);
    return slot;
}

ScrollBar* control(HWND hwnd, int32_t bar, bool create) {
    if (bar == SB_CTL) return dynamic_cast<ScrollBar*>(windowFromHandle(hwnd));
    return dynamic_cast<ScrollBar*>(windowFromHandle(barOf(hwnd, bar, create)));
}

void showBar(HWND hwnd, int32_t bar, bool show) {
    HWND b = barOf(hwnd, bar, show);
    if (!b) return;
    const uint32_t s = static_cast<uint32_t>(getWindowLong(hwnd, GWL_STYLE));
    setWindowLong(hwnd, GWL_STYLE,
                  static_cast<int32_t>(show ? (s | styleBit(bar)) : (s & ~styleBit(bar))));
    showWindow(b, show ? SW_SHOWNA : SW_HIDE);
    place(hwnd);
}

}  // namespace

int32_t setScrollInfo(HWND hwnd, int32_t bar, const ScrollInfo& info, bool redraw) {
    if (bar == SB_CTL)
        return static_cast<int32_t>(
            sendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(&info)));
    ScrollBar* sb = control(hwnd, bar, true);
    if (!sb) return 0;
    const int32_t pos = static_cast<int32_t>(
        sb->sendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(&info)));
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool keep = (info.fMask & SIF_DISABLENOSCROLL) != 0;
        showBar(hwnd, bar, sb->model().scrollable() || keep);
    }
    place(hwnd);
    return pos;
}

bool getScrollInfo(HWND hwnd, int32_t bar, ScrollInfo& info) {
    if (bar == SB_CTL)
        return sendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0;
    ScrollBar* sb = control(hwnd, bar, false);
    return sb && sb->sendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

int32_t setScrollPos(HWND hwnd, int32_t bar, int32_t pos, bool redraw) {
    ScrollInfo si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    ScrollInfo old;
    old.fMask = SIF_POS;
    getScrollInfo(hwnd, bar, old);
    setScrollInfo(hwnd, bar, si, redraw);
    return old.nPos;
}

int32_t getScrollPos(HWND hwnd, int32_t bar) {
    ScrollInfo si;
    si.fMask = SIF_POS;
    return getScrollInfo(hwnd, bar, si) ? si.nPos : 0;
}

bool setScrollRange(HWND hwnd, int32_t bar, int32_t min, int32_t max, bool redraw) {
    ScrollInfo si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    if (!isWindow(hwnd)) return false;
    setScrollInfo(hwnd, bar, si, redraw);
    return true;
}

bool getScrollRange(HWND hwnd, int32_t bar, int32_t& min, int32_t& max) {
    ScrollInfo si;
    si.fMask = SIF_RANGE;
    if (!getScrollInfo(hwnd, bar, si)) return false;
    min = si.nMin;
    max = si.nMax;
    return true;
}

bool showScrollBar(HWND hwnd, int32_t bar, bool show) {
    if (!isWindow(hwnd)) return false;
    if (bar == SB_CTL) {
        showWindow(hwnd, show ? SW_SHOWNA : SW_HIDE);
        return true;
    }
    if (bar == SB_BOTH || bar == SB_HORZ) showBar(hwnd, SB_HORZ, show);
    if (bar == SB_BOTH || bar == SB_VERT) showBar(hwnd, SB_VERT, show);
    return true;
}

HWND windowScrollBar(HWND hwnd, int32_t bar) {
    return barOf(hwnd, bar, false);
}

}  // namespace plat
