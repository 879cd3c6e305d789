#include "platform/ui/widgets/ScrollBar.h"

#include "platform/gfx/SysColor.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

constexpr uintptr_t kRepeatTimer = 1;

}  // namespace

int ScrollBar::length() const {
    return isVertical() ? clientRect().height() : clientRect().width();
}
int ScrollBar::breadth() const {
    return isVertical() ? clientRect().width() : clientRect().height();
}

int ScrollBar::arrow() const {
    // Arrows are square, and share a bar too short for two.
    const int b = breadth(), l = length();
    return 2 * b > l ? l / 2 : b;
}

int ScrollBar::along(Point p) const {
    return isVertical() ? p.y : p.x;
}

void ScrollBar::send(uint32_t code, int32_t pos) {
    const bool vertical = bar_ == SB_CTL ? isVertical() : bar_ == SB_VERT;
    const HWND target = bar_ == SB_CTL ? parent() : target_;
    const LPARAM lp = bar_ == SB_CTL ? static_cast<LPARAM>(handle()) : 0;
    if (target)
        plat::sendMessage(target, vertical ? WM_VSCROLL : WM_HSCROLL,
                          makeLong(code, static_cast<uint32_t>(pos)), lp);
}

LRESULT ScrollBar::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case SBM_SETPOS: {
            const int32_t old = model_.pos();
            ScrollInfo si;
            si.fMask = SIF_POS;
            si.nPos = static_cast<int32_t>(wp);
            model_.set(si);
            if (lp) invalidate();
            return old;
        }
        case SBM_GETPOS:
            return model_.pos();
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            ScrollInfo si;
            si.fMask = SIF_RANGE;
            si.nMin = static_cast<int32_t>(wp);
            si.nMax = static_cast<int32_t>(lp);
            model_.set(si);
            if (msg == SBM_SETRANGEREDRAW) invalidate();
            return model_.pos();
        }
        case SBM_GETRANGE:
            if (wp) *reinterpret_cast<int32_t*>(wp) = model_.min();
            if (lp) *reinterpret_cast<int32_t*>(lp) = model_.max();
            return 0;
        case SBM_ENABLE_ARROWS:
            arrowsEnabled_ = wp != 3;  // ESB_DISABLE_BOTH
            invalidate();
            return 1;
        case SBM_SETSCROLLINFO: {
            if (!lp) return model_.pos();
            const int32_t pos = model_.set(*reinterpret_cast<const ScrollInfo*>(lp));
            if (wp) invalidate();
            return pos;
        }
        case SBM_GETSCROLLINFO:
            if (!lp) return 0;
            model_.get(*reinterpret_cast<ScrollInfo*>(lp));
            return 1;
        default:
            return Control::windowProc(msg, wp, lp);
    }
}

bool ScrollBar::onEraseBackground(PaintContext&) {
    return true;
}

void ScrollBar::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    const Rect r = clientRect();
    const int a = arrow(), l = length();
    const bool enabled = isEnabled() && arrowsEnabled_ && model_.scrollable();
    auto span = [&](int from, int to) {
        return isVertical() ? Rect{r.left, r.top + from, r.right, r.top + to}
                            : Rect{r.left + from, r.top, r.left + to, r.bottom};
    };
    using Part = ScrollModel::Part;
    const bool backDown = pressed_ == Part::ArrowBack && inside_;
    const bool fwdDown = pressed_ == Part::ArrowForward && inside_;
    StylePainter::drawScrollButton(dc, span(0, a), isVertical() ? ArrowDir::Up : ArrowDir::Left,
                                   backDown, enabled);
    StylePainter::drawScrollButton(
        dc, span(l - a, l), isVertical() ? ArrowDir::Down : ArrowDir::Right, fwdDown, enabled);
    if (l - 2 * a <= 0) return;
    int start = 0, size = 0;
    model_.thumb(l, a, start, size);
    if (pressed_ == Part::Thumb) {
        // While dragging the thumb follows the tracking position.
        ScrollModel shown = model_;
        ScrollInfo si;
        si.fMask = SIF_POS;
        si.nPos = model_.trackPos();
        shown.set(si);
        shown.thumb(l, a, start, size);
    }
    if (!enabled || size == 0) {
        StylePainter::drawTrack(dc, span(a, l - a), false);
        return;
    }
    StylePainter::drawTrack(dc, span(a, start), pressed_ == Part::PageBack && inside_);
    StylePainter::drawTrack(dc, span(start + size, l - a),
                            pressed_ == Part::PageForward && inside_);
    const Rect thumb = span(start, start + size);
    dc.fillSolidRect(thumb, StylePainter::color(COLOR_BTNFACE));
    StylePainter::drawEdge(dc, thumb, Edge::Raised);
}

void ScrollBar::act(ScrollModel::Part part) {
    using Part = ScrollModel::Part;
    switch (part) {
        case Part::ArrowBack:
            send(SB_LINEUP);
            break;
        case Part::ArrowForward:
            send(SB_LINEDOWN);
            break;
        case Part::PageBack:
            send(SB_PAGEUP);
            break;
        case Part::PageForward:
            send(SB_PAGEDOWN);
            break;
        default:
            break;
    }
}

void ScrollBar::onLButtonDown(uint32_t, Point p) {
    if (!model_.scrollable() || !arrowsEnabled_) return;
    using Part = ScrollModel::Part;
    const Part part = model_.partAt(along(p), length(), arrow());
    if (part == Part::None) return;
    pressed_ = part;
    inside_ = true;
    setCapture(handle());
    if (part == Part::Thumb) {
        int start = 0, size = 0;
        model_.thumb(length(), arrow(), start, size);
        dragOffset_ = along(p) - start;
        model_.setTrackPos(model_.pos());
    } else {
        act(part);
        setTimer(kRepeatTimer, kRepeatDelayMs);
    }
    invalidate();
}

void ScrollBar::onLButtonDblClk(uint32_t keys, Point p) {
    onLButtonDown(keys, p);
}

void ScrollBar::onMouseMove(uint32_t, Point p) {
    using Part = ScrollModel::Part;
    if (pressed_ == Part::None) return;
    if (pressed_ == Part::Thumb) {
        const int32_t pos = model_.posForThumb(along(p) - dragOffset_, length(), arrow());
        if (pos != model_.trackPos()) {
            model_.setTrackPos(pos);
            send(SB_THUMBTRACK, pos);
            invalidate();
        }
        return;
    }
    const bool in = model_.partAt(along(p), length(), arrow()) == pressed_;
    if (in != inside_) {
        inside_ = in;
        invalidate();
    }
}

void ScrollBar::onTimer(uintptr_t id) {
    using Part = ScrollModel::Part;
    if (id != kRepeatTimer) return;
    if (pressed_ == Part::None || pressed_ == Part::Thumb) {
        killTimer(kRepeatTimer);
        return;
    }
    setTimer(kRepeatTimer, kRepeatMs);
    if (inside_) act(pressed_);
}

void ScrollBar::finish() {
    using Part = ScrollModel::Part;
    const Part was = pressed_;
    pressed_ = Part::None;
    killTimer(kRepeatTimer);
    invalidate();
    if (was == Part::Thumb) send(SB_THUMBPOSITION, model_.trackPos());
    if (was != Part::None) send(SB_ENDSCROLL);
}

void ScrollBar::onLButtonUp(uint32_t, Point) {
    if (pressed_ == ScrollModel::Part::None) return;
    releaseCapture();  // the capture change finishes the action
    if (pressed_ != ScrollModel::Part::None) finish();
}

void ScrollBar::onCaptureChanged(HWND) {
    if (pressed_ != ScrollModel::Part::None) finish();
}

void ScrollBar::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    switch (vk) {
        case VK_UP:
        case VK_LEFT:
            send(SB_LINEUP);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            send(SB_LINEDOWN);
            break;
        case VK_PRIOR:
            send(SB_PAGEUP);
            break;
        case VK_NEXT:
            send(SB_PAGEDOWN);
            break;
        case VK_HOME:
            send(SB_TOP);
            break;
        case VK_END:
            send(SB_BOTTOM);
            break;
        default:
            return;
    }
    send(SB_ENDSCROLL);
}

}  // namespace plat
