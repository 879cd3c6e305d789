#include "platform/ui/widgets/TabControl.h"

#include <algorithm>

#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/StylePainter.h"
#include "platform/ui/widgets/TextBuffer.h"

namespace plat {
namespace {

constexpr int kTextPad = 6;  // each side of a tab's text
constexpr int kFrame = 2;    // the display area's raised edge
constexpr int kDisplayInset = 2;

}  // namespace

int TabControl::tabHeight() const {
    return font()->metrics().tmHeight + 6;
}

int TabControl::tabWidth(int index) const {
    DeviceContext dc;
    dc.selectFont(font());
    return dc.getTextExtent(items_[static_cast<size_t>(index)].text).cx + 2 * kTextPad;
}

Rect TabControl::itemRect(int index) const {
    if (index < 0 || index >= count()) return {};
    int x = kRaise;
    for (int i = 0; i < index; ++i) x += tabWidth(i);
    return {x, kRaise, x + tabWidth(index), kRaise + tabHeight()};
}

Rect TabControl::adjustRect(const Rect& r, bool toWindow) const {
    const int top = kRaise + tabHeight() + kFrame + kDisplayInset;
    const int side = kFrame + kDisplayInset;
    if (toWindow) return {r.left - side, r.top - top, r.right + side, r.bottom + side};
    return {r.left + side, r.top + top, r.right - side, r.bottom - side};
}

int TabControl::hitTest(Point p) const {
    for (int i = 0; i < count(); ++i) {
        Rect r = itemRect(i);
        if (i == sel_) r = {r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom};
        if (r.contains(p)) return i;
    }
    return -1;
}

void TabControl::choose(int index) {
    if (index < 0 || index >= count() || index == sel_) return;
    NmHdr nm;
    if (sendNotify(nm, TCN_SELCHANGING)) return;  // the parent keeps the page
    sel_ = index;
    invalidate();
    NmHdr done;
    sendNotify(done, TCN_SELCHANGE);
}

LRESULT TabControl::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const int index = static_cast<int>(wp);
    switch (msg) {
        case TCM_GETITEMCOUNT:
            return count();
        case TCM_INSERTITEMA: {
            if (!lp || index < 0) return -1;
            const auto* it = reinterpret_cast<const TcItem*>(lp);
            Item item;
            if ((it->mask & TCIF_TEXT) && it->pszText) item.text = it->pszText;
            if (it->mask & TCIF_PARAM) item.data = it->lParam;
            const int at = std::min(index, count());
            items_.insert(items_.begin() + at, item);
            if (sel_ >= at) ++sel_;
            if (sel_ < 0) sel_ = 0;  // the first tab is selected
            invalidate();
            return at;
        }
        case TCM_GETITEMA: {
            if (!lp || index < 0 || index >= count()) return 0;
            auto* it = reinterpret_cast<TcItem*>(lp);
            const Item& item = items_[static_cast<size_t>(index)];
            if (it->mask & TCIF_TEXT) copyTextToBuffer(item.text, it->pszText, it->cchTextMax);
            if (it->mask & TCIF_PARAM) it->lParam = item.data;
            return 1;
        }
        case TCM_SETITEMA: {
            if (!lp || index < 0 || index >= count()) return 0;
            const auto* it = reinterpret_cast<const TcItem*>(lp);
            Item& item = items_[static_cast<size_t>(index)];
            if ((it->mask & TCIF_TEXT) && it->pszText) item.text = it->pszText;
            if (it->mask & TCIF_PARAM) item.data = it->lParam;
            invalidate();
            return 1;
        }
        case TCM_DELETEITEM: {
            if (index < 0 || index >= count()) return 0;
            items_.erase(items_.begin() + index);
            if (sel_ > index || sel_ >= count()) --sel_;
            invalidate();
            return 1;
        }
        case TCM_DELETEALLITEMS:
            items_.clear();
            sel_ = -1;
            invalidate();
            return 1;
        case TCM_GETITEMRECT: {
            if (!lp || index < 0 || index >= count()) return 0;
            *reinterpret_cast<Rect*>(lp) = itemRect(index);
            return 1;
        }
        case TCM_GETCURSEL:
            return sel_;
        case TCM_SETCURSEL: {
            // The program's choice is not notified.
            if (index < 0 || index >= count()) return -1;
            const int old = sel_;
            sel_ = index;
            invalidate();
            return old;
        }
        case TCM_HITTEST: {
            if (!lp) return -1;
            auto* info = reinterpret_cast<TcHitTestInfo*>(lp);
            const int hit = hitTest(info->pt);
            info->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return hit;
        }
        case TCM_ADJUSTRECT: {
            if (!lp) return 0;
            auto* r = reinterpret_cast<Rect*>(lp);
            *r = adjustRect(*r, wp != 0);
            return 1;
        }
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

bool TabControl::onEraseBackground(PaintContext&) {
    return true;
}

void TabControl::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    dc.fillSolidRect(c, StylePainter::color(COLOR_BTNFACE));
    const int frameTop = kRaise + tabHeight();
    StylePainter::drawEdge(dc, {c.left, frameTop, c.right, c.bottom}, Edge::Raised);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(StylePainter::color(COLOR_BTNTEXT));
    // The selected tab last: it overlaps its neighbours.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count(); ++i) {
            const bool selected = i == sel_;
            if (selected != (pass == 1)) continue;
            Rect r = itemRect(i);
            if (selected) r = {r.left - kRaise, r.top - kRaise, r.right + kRaise, r.bottom};
            StylePainter::drawTab(dc, r, selected);
            Rect t{r.left + kTextPad, r.top + 1, r.right - kTextPad, r.bottom};
            dc.drawText(items_[static_cast<size_t>(i)].text, t,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (selected && focused_)
                StylePainter::drawFocusRect(dc, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 1});
        }
}

void TabControl::onLButtonDown(uint32_t, Point p) {
    const int hit = hitTest(p);
    if (hit < 0) return;
    if (getFocus() != handle()) setFocus(handle());
    choose(hit);
}

void TabControl::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    if (vk == VK_LEFT) choose(sel_ - 1);
    if (vk == VK_RIGHT) choose(sel_ + 1);
}

void TabControl::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
}

void TabControl::onKillFocus(HWND) {
    focused_ = false;
    invalidate();
}

}  // namespace plat
