#include "platform/ui/widgets/Button.h"

#include "platform/gfx/SysColor.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/DialogKeys.h"
#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {

bool Button::isCheckLike() const {
    const uint32_t k = kind();
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE ||
           isRadio();
}

bool Button::isRadio() const {
    return kind() == BS_RADIOBUTTON || kind() == BS_AUTORADIOBUTTON;
}

uint32_t Button::dialogCode() const {
    switch (kind()) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
    }
}

void Button::setPushed(bool on) {
    if (pushed_ == on) return;
    pushed_ = on;
    invalidate();
}

void Button::setCheck(uint32_t state) {
    const uint32_t k = kind();
    const uint32_t most = (k == BS_3STATE || k == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
    if (state > most) state = most;
    if (!isCheckLike()) state = BST_UNCHECKED;
    if (check_ == state) return;
    check_ = state;
    invalidate();
}

void Button::click() {
    const HWND self = handle();
    switch (kind()) {
        case BS_AUTOCHECKBOX:
            setCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            setCheck((check_ + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            setCheck(BST_CHECKED);
            for (HWND other : dialogGroupOf(self)) {
                if (other == self || getClassName(other) != "BUTTON") continue;
                if ((getWindowLong(other, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    plat::sendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            break;
        default:
            break;
    }
    if (isWindow(self)) notifyParent(BN_CLICKED);
}

LRESULT Button::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case BM_GETCHECK:
            return check_;
        case BM_SETCHECK:
            setCheck(static_cast<uint32_t>(wp));
            return 0;
        case BM_GETSTATE:
            return check_ | (pushed_ ? BST_PUSHED : 0u) | (focused_ ? BST_FOCUS : 0u);
        case BM_SETSTATE:
            setPushed(wp != 0);
            return 0;
        case BM_SETSTYLE: {
            const uint32_t s = (style() & ~0xFFFFu) | (static_cast<uint32_t>(wp) & 0xFFFF);
            setWindowLong(handle(), GWL_STYLE, static_cast<int32_t>(s));
            if (lp) invalidate();
            return 0;
        }
        case BM_CLICK:
            if (isEnabled() && kind() != BS_GROUPBOX) click();
            return 0;
        case WM_NCHITTEST:
            // A group box lets the pointer through to the controls it frames.
            if (kind() == BS_GROUPBOX) return HTTRANSPARENT;
            return Control::windowProc(msg, wp, lp);
        default:
            return Control::windowProc(msg, wp, lp);
    }
}

bool Button::onEraseBackground(PaintContext&) {
    return true;
}  // painting covers everything

void Button::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect r = clientRect();
    const bool enabled = isEnabled();
    const uint32_t k = kind();
    if (k == BS_OWNERDRAW) {
        DrawItemStruct dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = id();
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (pushed_ ? ODS_SELECTED : 0u) | (enabled ? 0u : ODS_DISABLED) |
                        (focused_ ? ODS_FOCUS : 0u);
        dis.hwndItem = handle();
        dis.hDC = &dc;
        dis.rcItem = r;
        if (HWND p = parent())
            plat::sendMessage(p, WM_DRAWITEM, id(), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON) {
        controlColors(dc, WM_CTLCOLORBTN, StylePainter::color(COLOR_BTNFACE),
                      StylePainter::color(COLOR_BTNTEXT));
        StylePainter::drawPushButton(dc, r, pushed_, k == BS_DEFPUSHBUTTON);
        Rect text{r.left + 4, r.top + 3, r.right - 4, r.bottom - 3};
        if (pushed_) text = text.offset(1, 1);
        StylePainter::drawLabel(dc, this->text(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                enabled, StylePainter::color(COLOR_BTNTEXT));
        if (focused_)
            StylePainter::drawFocusRect(dc, {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
        return;
    }
    const ColorRef bk = controlColors(dc, WM_CTLCOLORSTATIC, StylePainter::color(COLOR_BTNFACE),
                                      StylePainter::color(COLOR_BTNTEXT));
    if (k == BS_GROUPBOX) {
        // Only the frame and the caption: the controls inside show through.
        StylePainter::drawGroupBox(dc, r, this->text(), enabled, bk, dc.textColor());
        return;
    }
    dc.fillSolidRect(r, bk);
    paintCheckLike(dc, r, isRadio());
}

void Button::paintCheckLike(DeviceContext& dc, const Rect& r, bool radio) {
    const bool enabled = isEnabled();
    const bool leftText = (style() & BS_LEFTTEXT) != 0;
    const int mark = StylePainter::kMarkSize;
    const int top = r.top + (r.height() - mark) / 2;
    const Rect box = leftText ? Rect{r.right - mark, top, r.right, top + mark}
                              : Rect{r.left, top, r.left + mark, top + mark};
    if (radio)
        StylePainter::drawRadio(dc, box, check_ == BST_CHECKED, pushed_, enabled);
    else
        StylePainter::drawCheckBox(dc, box, check_, pushed_, enabled);
    Rect text = leftText ? Rect{r.left, r.top, r.right - mark - 4, r.bottom}
                         : Rect{r.left + mark + 4, r.top, r.right, r.bottom};
    StylePainter::drawLabel(dc, this->text(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled,
                            dc.textColor());
    if (focused_ && !this->text().empty()) {
        Rect m = text;
        dc.drawText(this->text(), m, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        const int h = m.height();
        const int y = text.top + (text.height() - h) / 2;
        StylePainter::drawFocusRect(dc,
                                    {text.left - 1, y - 1, text.left + m.width() + 1, y + h + 1});
    }
}

void Button::onLButtonDown(uint32_t, Point) {
    if (kind() == BS_GROUPBOX) return;
    setFocus(handle());
    setCapture(handle());
    tracking_ = true;
    setPushed(true);
}

void Button::onLButtonDblClk(uint32_t keys, Point p) {
    // Radio and owner-drawn buttons tell the parent; the others take it as a press.
    const uint32_t k = kind();
    if ((k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON || k == BS_OWNERDRAW)) {
        notifyParent(BN_DOUBLECLICKED);
        return;
    }
    onLButtonDown(keys, p);
}

void Button::onMouseMove(uint32_t, Point p) {
    if (tracking_) setPushed(clientRect().contains(p));
}

void Button::onLButtonUp(uint32_t, Point p) {
    if (!tracking_) return;
    tracking_ = false;
    const bool inside = clientRect().contains(p) && pushed_;
    setPushed(false);
    releaseCapture();
    if (inside) click();
}

void Button::onCaptureChanged(HWND) {
    if (tracking_) {
        tracking_ = false;
        setPushed(false);
    }
}

void Button::onKeyDown(uint32_t vk, uint32_t, uint32_t flags) {
    if (vk == VK_SPACE && kind() != BS_GROUPBOX && !(flags & 0x4000)) {
        spaceDown_ = true;
        setPushed(true);
    }
}

void Button::onKeyUp(uint32_t vk, uint32_t, uint32_t) {
    if (vk != VK_SPACE || !spaceDown_) return;
    spaceDown_ = false;
    const bool was = pushed_;
    setPushed(false);
    if (was) click();
}

void Button::onSetFocus(HWND) {
    focused_ = true;
    invalidate();
}

void Button::onKillFocus(HWND) {
    focused_ = false;
    spaceDown_ = false;
    if (!tracking_) setPushed(false);
    invalidate();
}

}  // namespace plat
