#include "platform/ui/widgets/ListBox.h"

#include <cstring>

#include "platform/gfx/SysColor.h"
#include "platform/text/Cp932.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollBar.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

bool shiftHeld() {
    return (getKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool controlHeld() {
    return (getKeyState(VK_CONTROL) & 0x8000) != 0;
}
const std::string kEmpty;

const char* textArg(LPARAM lp) {
    return lp ? reinterpret_cast<const char*>(lp) : "";
}

}  // namespace

const std::string& ListBox::itemText(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].text : kEmpty;
}

bool ListBox::isSelected(int index) const {
    return index >= 0 && index < count() && items_[static_cast<size_t>(index)].selected;
}

bool ListBox::isMultiSelect() const {
    return (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

int ListBox::curSel() const {
    if (isMultiSelect()) return isSelected(caret_) ? caret_ : LB_ERR;
    for (int i = 0; i < count(); ++i)
        if (items_[static_cast<size_t>(i)].selected) return i;
    return LB_ERR;
}

int ListBox::itemHeight() const {
    if (itemHeight_ > 0) return itemHeight_;
    const int h = font()->metrics().tmHeight;
    return h > 0 ? h : 1;
}

Rect ListBox::listArea() const {
    Rect r = clientRect();
    const bool border = hasBorder();
    if (border) r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (bar_ && isWindowVisible(bar_)) r.right -= StylePainter::kScrollSize;
    return r;
}

int ListBox::visibleRows() const {
    const int rows = listArea().height() / itemHeight();
    return rows > 0 ? rows : 1;
}

int ListBox::itemAt(Point p) const {
    const Rect a = listArea();
    if (p.y < a.top || p.x < a.left || p.x >= a.right) return -1;
    const int i = top_ + (p.y - a.top) / itemHeight();
    return i < count() ? i : -1;
}

void ListBox::updateScrollBar() {
    if (!(style() & WS_VSCROLL)) return;
    if (!bar_ || !isWindow(bar_)) {
        auto* sb = new ScrollBar();
        sb->setAutoDelete(true);
        if (!sb->createChild(handle(), 0, {0, 0, 0, 0},
                             static_cast<uint32_t>(WS_CHILD) | SBS_VERT)) {
            delete sb;
            return;
        }
        bar_ = sb->handle();
    }
    const Rect c = clientRect();
    const bool border = hasBorder();
    const int in = border ? 2 : 0;
    const int s = StylePainter::kScrollSize;
    setWindowPos(bar_, HWND_TOP, c.right - in - s, in, s, c.height() - 2 * in, SWP_NOACTIVATE);
    const int rows = (c.height() - 2 * in) / itemHeight();
    const bool needed = count() > (rows > 0 ? rows : 1);
    const bool keep = (style() & LBS_DISABLENOSCROLL) != 0;
    ScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = count() > 0 ? count() - 1 : 0;
    si.nPage = static_cast<uint32_t>(rows > 0 ? rows : 1);
    si.nPos = top_;
    plat::sendMessage(bar_, SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
    plat::showWindow(bar_, needed || keep ? SW_SHOWNA : SW_HIDE);
}

void ListBox::setTop(int index) {
    int most = count() - visibleRows();
    if (most < 0) most = 0;
    if (index > most) index = most;
    if (index < 0) index = 0;
    if (index == top_) return;
    top_ = index;
    updateScrollBar();
    invalidate();
}

void ListBox::ensureVisible(int index) {
    if (index < 0 || index >= count()) return;
    if (index < top_)
        setTop(index);
    else if (index >= top_ + visibleRows())
        setTop(index - visibleRows() + 1);
}

int ListBox::insert(int index, const std::string& text) {
    if (index < 0 || index > count()) index = count();
    if (style() & LBS_SORT) {
        index = 0;
        while (index < count() &&
               text::compareNoCase(items_[static_cast<size_t>(index)].text, text) <= 0)
            ++index;
    }
    items_.insert(items_.begin() + index, Item{text, 0, false});
    if (caret_ >= index && count() > 1) ++caret_;
    if (anchor_ >= index && count() > 1) ++anchor_;
    updateScrollBar();
    invalidate();
    return index;
}

int ListBox::find(int start, const std::string& text, bool exact) const {
    const int n = count();
    if (n == 0) return LB_ERR;
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        const std::string& t = items_[static_cast<size_t>(i)].text;
        if (exact ? text::equalsNoCase(t, text)
                  : (t.size() >= text.size() &&
                     text::equalsNoCase(std::string_view(t).substr(0, text.size()), text)))
            return i;
    }
    return LB_ERR;
}

void ListBox::selectOnly(int index) {
    for (int i = 0; i < count(); ++i) items_[static_cast<size_t>(i)].selected = i == index;
    invalidate();
}

void ListBox::selectRange(int from, int to) {
    if (from > to) std::swap(from, to);
    for (int i = 0; i < count(); ++i)
        items_[static_cast<size_t>(i)].selected = i >= from && i <= to;
    invalidate();
}

void ListBox::userChanged() {
    if (style() & LBS_NOTIFY) notifyParent(LBN_SELCHANGE);
}

void ListBox::choose(int index, bool shift, bool ctrl) {
    if (index < 0 || index >= count()) return;
    const uint32_t s = style();
    caret_ = index;
    if (s & LBS_EXTENDEDSEL) {
        if (shift) {
            selectRange(anchor_, index);
        } else if (ctrl) {
            items_[static_cast<size_t>(index)].selected =
                !items_[static_cast<size_t>(index)].selected;
            anchor_ = index;
        } else {
            selectOnly(index);
            anchor_ = index;
        }
    } else if (s & LBS_MULTIPLESEL) {
        items_[static_cast<size_t>(index)].selected = !items_[static_cast<size_t>(index)].selected;
        anchor_ = index;
    } else {
        selectOnly(index);
        anchor_ = index;
    }
    ensureVisible(index);
    invalidate();
    userChanged();
}

LRESULT ListBox::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const int index = static_cast<int>(static_cast<intptr_t>(wp));
    const bool valid = index >= 0 && index < count();
    switch (msg) {
        case LB_ADDSTRING:
            return insert(-1, textArg(lp));
        case LB_INSERTSTRING: {
            if (index < -1 || index > count()) return LB_ERR;
            // An insert at a place keeps that place even in a sorted list, as on the desktop.
            const uint32_t s = style();
            setWindowLong(handle(), GWL_STYLE, static_cast<int32_t>(s & ~LBS_SORT));
            const int at = insert(index, textArg(lp));
            setWindowLong(handle(), GWL_STYLE, static_cast<int32_t>(s));
            return at;
        }
        case LB_DELETESTRING:
            if (!valid) return LB_ERR;
            items_.erase(items_.begin() + index);
            if (caret_ > index || caret_ >= count()) caret_ = caret_ > 0 ? caret_ - 1 : 0;
            if (anchor_ > index || anchor_ >= count()) anchor_ = anchor_ > 0 ? anchor_ - 1 : 0;
            setTop(top_);
            updateScrollBar();
            invalidate();
            return count();
        case LB_RESETCONTENT:
            items_.clear();
            caret_ = anchor_ = top_ = 0;
            updateScrollBar();
            invalidate();
            return 0;
        case LB_GETCOUNT:
            return count();
        case LB_GETTEXT:
            if (!valid) return LB_ERR;
            if (lp)
                std::memcpy(reinterpret_cast<char*>(lp), itemText(index).c_str(),
                            itemText(index).size() + 1);
            return static_cast<LRESULT>(itemText(index).size());
        case LB_GETTEXTLEN:
            return valid ? static_cast<LRESULT>(itemText(index).size()) : LB_ERR;
        case LB_SETCURSEL:
            if (isMultiSelect()) return LB_ERR;
            if (!valid) {
                // -1 clears the selection; the answer is LB_ERR either way.
                selectOnly(-1);
                return LB_ERR;
            }
            selectOnly(index);
            caret_ = anchor_ = index;
            ensureVisible(index);
            return index;
        case LB_GETCURSEL:
            return curSel();
        case LB_SETSEL: {
            if (!isMultiSelect()) return LB_ERR;
            const int which = static_cast<int>(lp);
            if (which == -1) {
                for (Item& it : items_) it.selected = wp != 0;
            } else if (which >= 0 && which < count()) {
                items_[static_cast<size_t>(which)].selected = wp != 0;
            } else {
                return LB_ERR;
            }
            invalidate();
            return LB_OKAY;
        }
        case LB_GETSEL:
            return valid ? (items_[static_cast<size_t>(index)].selected ? 1 : 0) : LB_ERR;
        case LB_GETSELCOUNT: {
            if (!isMultiSelect()) return LB_ERR;
            int n = 0;
            for (const Item& it : items_) n += it.selected ? 1 : 0;
            return n;
        }
        case LB_GETSELITEMS: {
            if (!isMultiSelect()) return LB_ERR;
            auto* out = reinterpret_cast<int32_t*>(lp);
            int n = 0;
            for (int i = 0; i < count() && n < index; ++i)
                if (items_[static_cast<size_t>(i)].selected) {
                    if (out) out[n] = i;
                    ++n;
                }
            return n;
        }
        case LB_SETCARETINDEX:
            if (!valid) return LB_ERR;
            caret_ = index;
            ensureVisible(index);
            invalidate();
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return count() ? caret_ : 0;
        case LB_GETTOPINDEX:
            return top_;
        case LB_SETTOPINDEX:
            if (!valid && count() > 0) return LB_ERR;
            setTop(index);
            return LB_OKAY;
        case LB_GETITEMDATA:
            return valid ? static_cast<LRESULT>(items_[static_cast<size_t>(index)].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid) return LB_ERR;
            items_[static_cast<size_t>(index)].data = static_cast<uintptr_t>(lp);
            return LB_OKAY;
        case LB_GETITEMHEIGHT:
            return itemHeight();
        case LB_SETITEMHEIGHT:
            if (lp <= 0 || lp > 255) return LB_ERR;
            itemHeight_ = static_cast<int>(lp);
            updateScrollBar();
            invalidate();
            return LB_OKAY;
        case LB_GETITEMRECT: {
            if (!valid || !lp) return LB_ERR;
            const Rect a = listArea();
            const int y = a.top + (index - top_) * itemHeight();
            *reinterpret_cast<Rect*>(lp) = {a.left, y, a.right, y + itemHeight()};
            return LB_OKAY;
        }
        case LB_FINDSTRING:
            return find(index, textArg(lp), false);
        case LB_FINDSTRINGEXACT:
            return find(index, textArg(lp), true);
        case LB_SELECTSTRING: {
            if (isMultiSelect()) return LB_ERR;
            const int at = find(index, textArg(lp), false);
            if (at == LB_ERR) return LB_ERR;
            selectOnly(at);
            caret_ = anchor_ = at;
            ensureVisible(at);
            return at;
        }
        case WM_VSCROLL:
            setTop(scrolledPosition(wp, top_, visibleRows(), count()));
            return 0;
        default:
            return Control::windowProc(msg, wp, lp);
    }
}

bool ListBox::onEraseBackground(PaintContext&) {
    return true;
}

void ListBox::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect all = clientRect();
    const ColorRef bk = controlColors(dc, WM_CTLCOLORLISTBOX, StylePainter::color(COLOR_WINDOW),
                                      StylePainter::color(COLOR_WINDOWTEXT));
    const ColorRef fg = isEnabled() ? dc.textColor() : StylePainter::color(COLOR_GRAYTEXT);
    dc.fillSolidRect(all, bk);
    if (hasBorder()) StylePainter::drawEdge(dc, all, Edge::Sunken);
    const Rect a = listArea();
    dc.intersectClipRect(a);
    dc.setBkMode(TRANSPARENT);
    const int h = itemHeight();
    for (int i = top_; i < count() && (i - top_) * h < a.height(); ++i) {
        const Rect row{a.left, a.top + (i - top_) * h, a.right, a.top + (i - top_ + 1) * h};
        const bool sel = items_[static_cast<size_t>(i)].selected;
        if (sel) dc.fillSolidRect(row, StylePainter::color(COLOR_HIGHLIGHT));
        dc.setTextColor(sel ? StylePainter::color(COLOR_HIGHLIGHTTEXT) : fg);
        Rect text{row.left + 2, row.top, row.right, row.bottom};
        dc.drawText(items_[static_cast<size_t>(i)].text, text,
                    DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
        if (focused_ && i == caret_) StylePainter::drawFocusRect(dc, row);
    }
    if (focused_ && count() == 0)
        StylePainter::drawFocusRect(dc, {a.left, a.top, a.right, a.top + h});
}

void ListBox::onLButtonDown(uint32_t keys, Point p) {
    setFocus(handle());
    const int i = itemAt(p);
    if (i < 0) return;
    choose(i, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
    dragging_ = true;
    setCapture(handle());
}

void ListBox::onLButtonDblClk(uint32_t keys, Point p) {
    onLButtonDown(keys, p);
    if (itemAt(p) >= 0 && (style() & LBS_NOTIFY)) notifyParent(LBN_DBLCLK);
}

void ListBox::onMouseMove(uint32_t keys, Point p) {
    if (!dragging_) return;
    // Dragging extends an extended selection and moves a single one; it
    // scrolls when the pointer leaves the list.
    const Rect a = listArea();
    int i = itemAt(p);
    if (p.y < a.top)
        i = top_ > 0 ? top_ - 1 : 0;
    else if (p.y >= a.bottom)
        i = top_ + visibleRows() < count() ? top_ + visibleRows() : count() - 1;
    if (i < 0 || i == caret_) return;
    if (style() & LBS_MULTIPLESEL) {
        caret_ = i;
        ensureVisible(i);
        invalidate();
        return;
    }
    choose(i, (style() & LBS_EXTENDEDSEL) != 0, false);
    (void)keys;
}

void ListBox::onLButtonUp(uint32_t, Point) {
    if (!dragging_) return;
    dragging_ = false;
    releaseCapture();
}

bool ListBox::onMouseWheel(uint32_t, int32_t delta, Point) {
    setTop(top_ - delta / WHEEL_DELTA * 3);
    return true;
}

void ListBox::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    if (count() == 0) return;
    int target = caret_;
    switch (vk) {
        case VK_UP:
            target = caret_ - 1;
            break;
        case VK_DOWN:
            target = caret_ + 1;
            break;
        case VK_PRIOR:
            target = caret_ - (visibleRows() - 1 > 0 ? visibleRows() - 1 : 1);
            break;
        case VK_NEXT:
            target = caret_ + (visibleRows() - 1 > 0 ? visibleRows() - 1 : 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count() - 1;
            break;
        case VK_SPACE:
            if (isMultiSelect()) choose(caret_, false, true);
            return;
        default:
            return;
    }
    if (target < 0) target = 0;
    if (target >= count()) target = count() - 1;
    const bool extended = (style() & LBS_EXTENDEDSEL) != 0;
    if ((style() & LBS_MULTIPLESEL) || (extended && controlHeld())) {
        // The caret moves alone; Space then toggles.
        caret_ = target;
        ensureVisible(target);
        invalidate();
        return;
    }
    if (target == caret_ && curSel() == target) return;
    choose(target, extended && shiftHeld(), false);
}

void ListBox::onChar(uint32_t ch, uint32_t, uint32_t) {
    // A typed character jumps to the next item starting with it.
    if (ch < 0x20 || ch >= 0x80 || count() == 0 || isMultiSelect()) return;
    const char c = static_cast<char>(ch);
    const int at = find(caret_, std::string(1, c), false);
    if (at != LB_ERR && at != curSel()) choose(at, false, false);
}

void ListBox::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
    if (style() & LBS_NOTIFY) notifyParent(LBN_SETFOCUS);
}

void ListBox::onKillFocus(HWND) {
    focused_ = false;
    invalidate();
    if (style() & LBS_NOTIFY) notifyParent(LBN_KILLFOCUS);
}

void ListBox::onSize(uint32_t, int32_t, int32_t) {
    updateScrollBar();
    setTop(top_);
}

void ListBox::onFontChanged() {
    updateScrollBar();
}

}  // namespace plat
