#include "platform/ui/widgets/Edit.h"

#include "platform/gfx/SysColor.h"
#include "platform/text/Cp932.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Clipboard.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/StylePainter.h"
#include "platform/ui/widgets/WindowScrollBars.h"

namespace plat {
namespace {

bool shiftHeld() {
    return (getKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool controlHeld() {
    return (getKeyState(VK_CONTROL) & 0x8000) != 0;
}

}  // namespace

int Edit::onCreate(const WindowParams& params) {
    model_.setText(params.text);
    return 0;
}

uint32_t Edit::dialogCode() const {
    uint32_t code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (isMultiLine() && !isReadOnly()) code |= DLGC_WANTALLKEYS;
    return code;
}

int Edit::lineHeight() const {
    const int h = font()->metrics().tmHeight;
    return h > 0 ? h : 1;
}

Rect Edit::textArea() const {
    Rect r = clientRect();
    const bool border = hasBorder();
    const int in = border ? 3 : 1;
    r = {r.left + in, r.top + (border ? 2 : 0), r.right - in, r.bottom - (border ? 2 : 0)};
    if (style() & WS_VSCROLL) r.right -= StylePainter::kScrollSize;
    return r;
}

std::string Edit::shown() const {
    if (!(style() & ES_PASSWORD)) return model_.text();
    // One '*' a character, so byte positions map through character counts.
    std::string out;
    const std::string& t = model_.text();
    for (size_t i = 0; i < t.size(); i += text::charLength(t, i)) out.push_back('*');
    return out;
}

int Edit::textWidth(size_t bytes) const {
    const std::string& t = model_.text();
    if (style() & ES_PASSWORD) {
        size_t chars = 0;
        for (size_t i = 0; i < bytes && i < t.size(); i += text::charLength(t, i)) ++chars;
        return font()->textWidth(std::wstring(chars, L'*'));
    }
    return font()->textWidth(text::toWide(std::string_view(t).substr(0, bytes)));
}

size_t Edit::positionAt(int x) const {
    // x in client coordinates; the boundary nearest to it.
    const int target = x - textArea().left + scrollX_;
    const std::string& t = model_.text();
    size_t best = 0;
    int prevW = 0;
    for (size_t at = 0; at < t.size();) {
        const size_t next = at + text::charLength(t, at);
        const int w = textWidth(next);
        if (target < (prevW + w + 1) / 2) return at;
        best = next;
        prevW = w;
        at = next;
    }
    return best;
}

void Edit::scrollToCaret() {
    if (isMultiLine()) return;
    const int width = textArea().width();
    if (width <= 0) return;
    const int cx = textWidth(model_.caret());
    const int old = scrollX_;
    if (cx < scrollX_)
        scrollX_ = cx - width / 3 > 0 ? cx - width / 3 : 0;
    else if (cx >= scrollX_ + width)
        scrollX_ = cx - width + width / 3;
    if (scrollX_ < 0) scrollX_ = 0;
    if (scrollX_ != old) {
        invalidate();
        notifyParent(EN_HSCROLL);
    }
}

int Edit::lineCount() {
    if (!isMultiLine()) return 1;
    DeviceContext dc;
    dc.selectFont(font());
    Rect r = textArea();
    r.bottom = r.top + 1;
    if (model_.text().empty()) return 1;
    const int h =
        dc.drawText(model_.text(), r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    const int n = h / lineHeight();
    return n > 0 ? n : 1;
}

void Edit::updateScrollBar() {
    if (!isMultiLine() || !(style() & WS_VSCROLL)) return;
    const int visible = textArea().height() / lineHeight();
    ScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = lineCount() - 1;
    si.nPage = static_cast<uint32_t>(visible > 0 ? visible : 1);
    si.nPos = topLine_;
    setScrollInfo(handle(), SB_VERT, si);
}

void Edit::scrollLines(int delta) {
    const int visible = textArea().height() / lineHeight();
    int most = lineCount() - (visible > 0 ? visible : 1);
    if (most < 0) most = 0;
    int next = topLine_ + delta;
    if (next > most) next = most;
    if (next < 0) next = 0;
    if (next == topLine_) return;
    topLine_ = next;
    updateScrollBar();
    invalidate();
    notifyParent(EN_VSCROLL);
}

void Edit::changed() {
    modified_ = true;
    setWindowText(handle(), model_.text());
    updateScrollBar();
    scrollToCaret();
    invalidate();
    notifyParent(EN_UPDATE);
    notifyParent(EN_CHANGE);
}

void Edit::selectionMoved() {
    scrollToCaret();
    invalidate();
}

bool Edit::fitsWithoutScrolling(std::string_view candidate) const {
    if (isMultiLine() || (style() & ES_AUTOHSCROLL)) return true;
    std::string next = model_.text();
    next.replace(model_.selStart(), model_.selEnd() - model_.selStart(), candidate);
    return font()->textWidth(text::toWide(next)) < textArea().width();
}

void Edit::insert(std::string_view s) {
    if (isReadOnly()) return;
    std::string t(s);
    if (style() & ES_UPPERCASE) t = text::toUpperAscii(t);
    if (style() & ES_LOWERCASE) t = text::toLowerAscii(t);
    if (!isMultiLine()) {
        // A single line keeps no line breaks.
        std::string flat;
        for (size_t i = 0; i < t.size(); i += text::charLength(t, i)) {
            if (t[i] == '\r' || t[i] == '\n') continue;
            flat.append(t, i, text::charLength(t, i));
        }
        t = flat;
    }
    if (!fitsWithoutScrolling(t)) return;
    if (model_.replaceSelection(t)) changed();
    if (model_.limitHit()) notifyParent(EN_MAXTEXT);
}

void Edit::copy() {
    if (model_.hasSelection() && !(style() & ES_PASSWORD))
        Clipboard::setText(model_.selectedText());
}

void Edit::cut() {
    if (isReadOnly() || !model_.hasSelection()) return;
    copy();
    if (model_.replaceSelection({})) changed();
}

void Edit::paste() {
    if (!isReadOnly() && Clipboard::hasText()) insert(Clipboard::text());
}

LRESULT Edit::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Text set through the handle API bypasses WM_SETTEXT; the field takes it over.
    // FIXME: goes once setWindowText sends WM_SETTEXT as on the desktop.
    if (msg != WM_SETTEXT && exists() && getWindowText(handle()) != model_.text()) {
        model_.setText(getWindowText(handle()));
        scrollX_ = topLine_ = 0;
        updateScrollBar();
        invalidate();
    }
    switch (msg) {
        case WM_SETTEXT: {
            model_.setText(lp ? reinterpret_cast<const char*>(lp) : "");
            setWindowText(handle(), model_.text());
            scrollX_ = 0;
            topLine_ = 0;
            modified_ = false;
            updateScrollBar();
            invalidate();
            notifyParent(EN_UPDATE);
            notifyParent(EN_CHANGE);
            return 1;
        }
        case EM_GETSEL: {
            const uint32_t a = static_cast<uint32_t>(model_.selStart()),
                           b = static_cast<uint32_t>(model_.selEnd());
            if (wp) *reinterpret_cast<uint32_t*>(wp) = a;
            if (lp) *reinterpret_cast<uint32_t*>(lp) = b;
            return static_cast<LRESULT>(makeLong(a, b));
        }
        case EM_SETSEL: {
            const intptr_t a = static_cast<intptr_t>(wp), b = lp;
            if (a < 0) {
                model_.setSelection(std::string::npos, std::string::npos);
            } else {
                const size_t end = b < 0 ? std::string::npos : static_cast<size_t>(b);
                model_.setSelection(static_cast<size_t>(a), end);
            }
            selectionMoved();
            return 0;
        }
        case EM_REPLACESEL: {
            if (!lp) return 0;
            // The program may replace text in a read-only field.
            if (model_.replaceSelection(reinterpret_cast<const char*>(lp))) changed();
            return 0;
        }
        case EM_LIMITTEXT:
            model_.setLimit(wp);
            return 0;
        case EM_GETMODIFY:
            return modified_ ? 1 : 0;
        case EM_SETMODIFY:
            modified_ = wp != 0;
            return 0;
        case EM_SETREADONLY: {
            uint32_t s = style();
            s = wp ? (s | ES_READONLY) : (s & ~ES_READONLY);
            setWindowLong(handle(), GWL_STYLE, static_cast<int32_t>(s));
            invalidate();
            return 1;
        }
        case EM_GETLINECOUNT:
            return lineCount();
        case EM_GETFIRSTVISIBLELINE:
            return topLine_;
        case EM_SCROLLCARET:
            scrollToCaret();
            return 1;
        case WM_COPY:
            copy();
            return 0;
        case WM_CUT:
            cut();
            return 0;
        case WM_PASTE:
            paste();
            return 0;
        case WM_CLEAR:
            if (!isReadOnly() && model_.replaceSelection({})) changed();
            return 0;
        case WM_VSCROLL:
            if (!isMultiLine()) return 0;
            scrollLines(
                scrolledPosition(wp, topLine_, textArea().height() / lineHeight(), lineCount()) -
                topLine_);
            return 0;
        default:
            return Control::windowProc(msg, wp, lp);
    }
}

bool Edit::onEraseBackground(PaintContext&) {
    return true;
}

void Edit::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect all = clientRect();
    const bool grey = isReadOnly() || !isEnabled();
    const ColorRef bk =
        grey ? controlColors(dc, WM_CTLCOLORSTATIC, StylePainter::color(COLOR_BTNFACE),
                             StylePainter::color(COLOR_WINDOWTEXT))
             : controlColors(dc, WM_CTLCOLOREDIT, StylePainter::color(COLOR_WINDOW),
                             StylePainter::color(COLOR_WINDOWTEXT));
    const ColorRef fg = isEnabled() ? dc.textColor() : StylePainter::color(COLOR_GRAYTEXT);
    dc.fillSolidRect(all, bk);
    if (hasBorder()) StylePainter::drawEdge(dc, all, Edge::Sunken);
    const Rect area = textArea();
    dc.intersectClipRect(area);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(fg);
    if (isMultiLine()) {
        Rect r = area.offset(0, -topLine_ * lineHeight());
        r.bottom = area.bottom;
        dc.drawText(model_.text(), r, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        return;
    }
    const std::string s = shown();
    const int x = area.left - scrollX_;
    const int y = area.top + (area.height() - lineHeight()) / 2;
    dc.textOut(x, y, s);
    const bool showSel = focused_ || (style() & ES_NOHIDESEL);
    if (showSel && model_.hasSelection()) {
        const int x0 = x + textWidth(model_.selStart()), x1 = x + textWidth(model_.selEnd());
        const Rect sel{x0, y, x1, y + lineHeight()};
        dc.fillSolidRect(sel, StylePainter::color(COLOR_HIGHLIGHT));
        dc.setTextColor(StylePainter::color(COLOR_HIGHLIGHTTEXT));
        dc.intersectClipRect(sel);
        dc.textOut(x, y, s);
        return;
    }
    if (focused_ && !isReadOnly()) {
        const int cx = x + textWidth(model_.caret());
        dc.fillSolidRect({cx, y, cx + 1, y + lineHeight()}, fg);
    }
}

void Edit::onLButtonDown(uint32_t keys, Point p) {
    setFocus(handle());
    if (isMultiLine()) return;
    model_.moveTo(positionAt(p.x), (keys & MK_SHIFT) != 0);
    selecting_ = true;
    setCapture(handle());
    selectionMoved();
}

void Edit::onLButtonDblClk(uint32_t, Point p) {
    if (isMultiLine()) return;
    // The word under the pointer, spaces delimiting.
    const std::string& t = model_.text();
    size_t a = positionAt(p.x), b = a;
    while (a > 0 && t[model_.prevBoundary(a)] != ' ') a = model_.prevBoundary(a);
    while (b < t.size() && t[b] != ' ') b = model_.nextBoundary(b);
    model_.setSelection(a, b);
    selectionMoved();
}

void Edit::onMouseMove(uint32_t, Point p) {
    if (!selecting_) return;
    model_.moveTo(positionAt(p.x), true);
    selectionMoved();
}

void Edit::onLButtonUp(uint32_t, Point) {
    if (!selecting_) return;
    selecting_ = false;
    releaseCapture();
}

bool Edit::onMouseWheel(uint32_t, int32_t delta, Point) {
    if (!isMultiLine()) return false;
    scrollLines(-delta / WHEEL_DELTA * 3);
    return true;
}

void Edit::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    const bool shift = shiftHeld(), ctrl = controlHeld();
    if (isMultiLine()) {
        switch (vk) {
            case VK_UP:
                scrollLines(-1);
                break;
            case VK_DOWN:
                scrollLines(1);
                break;
            case VK_PRIOR:
                scrollLines(-(textArea().height() / lineHeight()));
                break;
            case VK_NEXT:
                scrollLines(textArea().height() / lineHeight());
                break;
            case VK_HOME:
                if (ctrl) scrollLines(-topLine_);
                break;
            case VK_END:
                if (ctrl) scrollLines(lineCount());
                break;
            default:
                break;
        }
        if (ctrl && vk == 'C') copy();
        if (ctrl && vk == 'A') {
            model_.setSelection(0, std::string::npos);
            invalidate();
        }
        return;
    }
    switch (vk) {
        case VK_LEFT:
            ctrl ? model_.moveWordLeft(shift) : model_.moveLeft(shift);
            selectionMoved();
            return;
        case VK_RIGHT:
            ctrl ? model_.moveWordRight(shift) : model_.moveRight(shift);
            selectionMoved();
            return;
        case VK_HOME:
            model_.moveHome(shift);
            selectionMoved();
            return;
        case VK_END:
            model_.moveEnd(shift);
            selectionMoved();
            return;
        case VK_DELETE:
            if (isReadOnly()) return;
            if (shift)
                cut();
            else if (model_.deleteForward())
                changed();
            return;
        case VK_INSERT:
            if (ctrl)
                copy();
            else if (shift)
                paste();
            return;
        default:
            break;
    }
    if (!ctrl) return;
    switch (vk) {
        case 'C':
            copy();
            break;
        case 'X':
            cut();
            break;
        case 'V':
            paste();
            break;
        case 'A':
            model_.setSelection(0, std::string::npos);
            selectionMoved();
            break;
        default:
            break;
    }
}

void Edit::onChar(uint32_t ch, uint32_t, uint32_t) {
    const unsigned char c = static_cast<unsigned char>(ch & 0xFF);
    if (pendingLead_ >= 0) {
        const char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(c)};
        pendingLead_ = -1;
        if (text::isTrailByte(c)) {
            insert(std::string_view(pair, 2));
            return;
        }
    }
    if (text::isLeadByte(c)) {
        pendingLead_ = c;
        return;
    }
    if (c == VK_BACK) {
        if (!isReadOnly() && model_.deleteBack()) changed();
        return;
    }
    if (c < 0x20 && c != '\t') {
        if (c == '\r' && isMultiLine() && (style() & ES_WANTRETURN)) insert("\r\n");
        return;  // control characters (Ctrl+letters) type nothing
    }
    if ((style() & ES_NUMBER) && (c < '0' || c > '9')) return;
    const char one = static_cast<char>(c);
    insert(std::string_view(&one, 1));
}

void Edit::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
    notifyParent(EN_SETFOCUS);
}

void Edit::onKillFocus(HWND) {
    focused_ = false;
    pendingLead_ = -1;
    invalidate();
    notifyParent(EN_KILLFOCUS);
}

void Edit::onSize(uint32_t, int32_t, int32_t) {
    scrollToCaret();
    updateScrollBar();
}

void Edit::onFontChanged() {
    updateScrollBar();
}

}  // namespace plat
