#include "platform/ui/widgets/ComboBox.h"

#include "platform/gfx/SysColor.h"
#include "platform/text/Cp932.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ComboParts.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

constexpr uint32_t kVkF4 = 0x73;

}  // namespace

uint32_t ComboBox::kind() const {
    const uint32_t k = style() & CBS_TYPEMASK;
    return k == 0 ? static_cast<uint32_t>(CBS_SIMPLE) : k;
}

int ComboBox::fieldHeight() const {
    return font()->metrics().tmHeight + 8;
}

uint32_t ComboBox::dialogCode() const {
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped_ ? DLGC_WANTALLKEYS : 0u);
}

Rect ComboBox::buttonRect() const {
    const Rect c = clientRect();
    const int s = StylePainter::kScrollSize;
    return {c.right - 2 - s, 2, c.right - 2, fieldHeight() - 2};
}

int ComboBox::onCreate(const WindowParams& params) {
    const uint32_t k = kind();
    const int fh = fieldHeight();
    droppedHeight_ = params.rect.height() - fh;
    if (k != CBS_DROPDOWNLIST) {
        auto* edit = new ComboEdit(handle());
        edit->setAutoDelete(true);
        const uint32_t es =
            WS_CHILD | WS_VISIBLE | ((style() & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0u);
        if (!edit->createChild(handle(), kEditId, {0, 0, 1, 1}, es)) {
            delete edit;
            return -1;
        }
        edit->setText(params.text);
        edit_ = edit->handle();
        synced_ = params.text;
    }
    auto* list = new ComboList(handle());
    list->setAutoDelete(true);
    WindowParams lp;
    if (k == CBS_SIMPLE) {
        lp.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
        lp.parent = handle();
        lp.id = kListId;
    } else {
        lp.style = WS_POPUP | WS_BORDER | WS_VSCROLL;
        lp.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        lp.parent = getTopLevel(handle());
    }
    if (style() & CBS_SORT) lp.style |= LBS_SORT;
    lp.rect = {0, 0, 1, 1};
    if (!list->create(lp)) {
        delete list;
        return -1;
    }
    list_ = list->handle();
    layout();
    return 0;
}

void ComboBox::onDestroy() {
    if (list_ && isWindow(list_) && getParent(list_) != handle()) plat::destroyWindow(list_);
    list_ = 0;
}

void ComboBox::onFontChanged() {
    const WPARAM f = fontHandle(font());
    if (edit_) plat::sendMessage(edit_, WM_SETFONT, f, 0);
    if (list_) plat::sendMessage(list_, WM_SETFONT, f, 0);
    layout();
}

void ComboBox::layout() {
    if (inLayout_ || !exists()) return;
    inLayout_ = true;
    const int fh = fieldHeight();
    Rect c = clientRect();
    if (kind() != CBS_SIMPLE && c.height() != fh) {
        setWindowPos(handle(), HWND_TOP, 0, 0, c.width(), fh,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        c = clientRect();
    }
    const int right = kind() == CBS_SIMPLE ? c.right - 3 : c.right - 3 - StylePainter::kScrollSize;
    if (edit_)
        setWindowPos(edit_, HWND_TOP, 3, 3, right - 3, fh - 6, SWP_NOZORDER | SWP_NOACTIVATE);
    if (kind() == CBS_SIMPLE && list_)
        setWindowPos(list_, HWND_TOP, 0, fh, c.width(), c.height() - fh > 0 ? c.height() - fh : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    inLayout_ = false;
}

void ComboBox::onSize(uint32_t, int32_t, int32_t) {
    layout();
}

LRESULT ComboBox::toList(UINT msg, WPARAM wp, LPARAM lp) {
    return list_ && isWindow(list_) ? plat::sendMessage(list_, msg, wp, lp) : CB_ERR;
}

void ComboBox::syncText() {
    std::string t;
    if (edit_)
        t = getWindowText(edit_);
    else if (auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_)); list && sel_ >= 0)
        t = list->itemText(sel_);
    synced_ = t;
    setWindowText(handle(), t);
}

void ComboBox::setSelection(int index, bool notify) {
    auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_));
    if (!list) return;
    if (index < 0 || index >= list->count()) index = -1;
    const bool changed = index != sel_;
    sel_ = index;
    plat::sendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
    if (edit_) {
        Edit* e = dynamic_cast<Edit*>(windowFromHandle(edit_));
        if (index >= 0 || kind() != CBS_SIMPLE) {
            // The edit's own change notification is not the user's editing.
            inLayout_ = true;
            e->sendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(list->itemText(index).c_str()));
            e->sendMessage(EM_SETSEL, 0, -1);
            inLayout_ = false;
        }
    }
    syncText();
    invalidate();
    if (notify && changed) notifyParent(CBN_SELCHANGE);
}

void ComboBox::showDropDown(bool show) {
    if (kind() == CBS_SIMPLE || !list_ || !isWindow(list_)) return;
    if (!show) {
        if (dropped_) closeUp(false);
        return;
    }
    if (dropped_) return;
    notifyParent(CBN_DROPDOWN);
    if (!exists()) return;
    auto* list = dynamic_cast<ComboList*>(windowFromHandle(list_));
    const int rows = list->count() > 0 ? list->count() : 1;
    int h = rows * list->itemHeight() + 4;
    const int most =
        droppedHeight_ > list->itemHeight() + 4 ? droppedHeight_ : list->itemHeight() + 4;
    if (h > most) h = most;
    const Point at = clientToScreen(handle(), {0, clientRect().height()});
    setWindowPos(list_, HWND_TOP, at.x, at.y, clientRect().width(), h, SWP_NOACTIVATE);
    plat::sendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(sel_)), 0);
    plat::showWindow(list_, SW_SHOWNA);
    dropped_ = true;
    list->startTracking();
    invalidate();
}

void ComboBox::closeUp(bool accept) {
    if (!dropped_) return;
    dropped_ = false;
    auto* list = dynamic_cast<ComboList*>(windowFromHandle(list_));
    if (list) {
        list->stopTracking();
        if (getCapture() == list_) releaseCapture();
        plat::showWindow(list_, SW_HIDE);
    }
    const HWND self = handle();
    notifyParent(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!isWindow(self)) return;
    if (accept && list)
        setSelection(list->curSel(), true);
    else
        setSelection(sel_, false);
    if (!isWindow(self)) return;
    notifyParent(CBN_CLOSEUP);
    invalidate();
}

void ComboBox::listChose(bool) {
    auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_));
    if (!list) return;
    if (kind() == CBS_SIMPLE) {
        setSelection(list->curSel(), true);
        return;
    }
    if (dropped_ && edit_) {
        // The field shows the highlighted entry while the list is open.
        inLayout_ = true;
        plat::sendMessage(edit_, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(list->itemText(list->curSel()).c_str()));
        inLayout_ = false;
    }
    invalidate();
}

bool ComboBox::comboKey(uint32_t vk) {
    if (vk == kVkF4) {
        showDropDown(!dropped_);
        return true;
    }
    auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_));
    if (!list) return false;
    if (dropped_) {
        switch (vk) {
            case VK_RETURN:
                closeUp(true);
                return true;
            case VK_ESCAPE:
                closeUp(false);
                return true;
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END:
                if (list->curSel() < 0) {
                    plat::sendMessage(list_, LB_SETCURSEL, 0, 0);
                    listChose(false);
                } else {
                    plat::sendMessage(list_, WM_KEYDOWN, vk, 1);
                }
                return true;
            default:
                return false;
        }
    }
    int next = sel_;
    const int n = list->count();
    switch (vk) {
        case VK_UP:
            next = sel_ < 0 ? 0 : sel_ - 1;
            break;
        case VK_DOWN:
            next = sel_ + 1;
            break;
        case VK_HOME:
            if (edit_) return false;
            next = 0;
            break;
        case VK_END:
            if (edit_) return false;
            next = n - 1;
            break;
        case VK_PRIOR:
            next = sel_ - list->visibleRows();
            break;
        case VK_NEXT:
            next = sel_ + list->visibleRows();
            break;
        default:
            return false;
    }
    if (n == 0) return true;
    if (next < 0) next = 0;
    if (next >= n) next = n - 1;
    setSelection(next, true);
    return true;
}

LRESULT ComboBox::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Text set through the handle API bypasses WM_SETTEXT; the edit field takes it over.
    // FIXME: goes once setWindowText sends WM_SETTEXT as on the desktop.
    if (edit_ && msg != WM_SETTEXT && !inLayout_ && isWindow(edit_) &&
        getWindowText(handle()) != synced_) {
        const std::string t = getWindowText(handle());
        synced_ = t;
        inLayout_ = true;
        plat::sendMessage(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        inLayout_ = false;
    }
    switch (msg) {
        case CB_ADDSTRING:
            return toList(LB_ADDSTRING, wp, lp);
        case CB_INSERTSTRING:
            return toList(LB_INSERTSTRING, wp, lp);
        case CB_DELETESTRING: {
            const LRESULT r = toList(LB_DELETESTRING, wp, lp);
            if (r != CB_ERR) {
                const int index = static_cast<int>(static_cast<intptr_t>(wp));
                if (index == sel_)
                    setSelection(-1, false);
                else if (index < sel_)
                    --sel_;
            }
            return r;
        }
        case CB_GETCOUNT:
            return toList(LB_GETCOUNT, 0, 0);
        case CB_GETLBTEXT:
            return toList(LB_GETTEXT, wp, lp);
        case CB_GETLBTEXTLEN:
            return toList(LB_GETTEXTLEN, wp, lp);
        case CB_RESETCONTENT:
            toList(LB_RESETCONTENT, 0, 0);
            sel_ = -1;
            if (kind() == CBS_DROPDOWNLIST) syncText();
            invalidate();
            return CB_OKAY;
        case CB_FINDSTRING:
            return toList(LB_FINDSTRING, wp, lp);
        case CB_FINDSTRINGEXACT:
            return toList(LB_FINDSTRINGEXACT, wp, lp);
        case CB_GETITEMDATA:
            return toList(LB_GETITEMDATA, wp, lp);
        case CB_SETITEMDATA:
            return toList(LB_SETITEMDATA, wp, lp);
        case CB_GETCURSEL:
            return sel_;
        case CB_SETCURSEL: {
            const int index = static_cast<int>(static_cast<intptr_t>(wp));
            setSelection(index, false);
            return sel_ == index && index >= 0 ? index : CB_ERR;
        }
        case CB_SELECTSTRING: {
            const LRESULT at = toList(LB_FINDSTRING, wp, lp);
            if (at == CB_ERR) return CB_ERR;
            setSelection(static_cast<int>(at), false);
            return at;
        }
        case CB_SHOWDROPDOWN:
            showDropDown(wp != 0);
            return 1;
        case CB_GETDROPPEDSTATE:
            return dropped_ ? 1 : 0;
        case CB_GETDROPPEDCONTROLRECT: {
            if (!lp) return 0;
            const Point o = clientToScreen(handle(), {0, 0});
            const Rect c = clientRect();
            *reinterpret_cast<Rect*>(lp) = {
                o.x, o.y, o.x + c.width(),
                o.y + c.height() + (kind() == CBS_SIMPLE ? 0 : droppedHeight_)};
            return 1;
        }
        case CB_LIMITTEXT:
            return edit_ ? plat::sendMessage(edit_, EM_LIMITTEXT, wp, 0) : CB_ERR;
        case CB_GETEDITSEL:
            return edit_ ? plat::sendMessage(edit_, EM_GETSEL, wp, lp) : CB_ERR;
        case CB_SETEDITSEL:
            if (!edit_) return CB_ERR;
            plat::sendMessage(
                edit_, EM_SETSEL,
                static_cast<WPARAM>(static_cast<int16_t>(loWord(static_cast<uintptr_t>(lp)))),
                static_cast<int16_t>(hiWord(static_cast<uintptr_t>(lp))));
            return 1;
        case WM_SETTEXT: {
            const char* t = lp ? reinterpret_cast<const char*>(lp) : "";
            if (!edit_) {
                const LRESULT at = toList(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(t));
                if (at == CB_ERR) return CB_ERR;
                setSelection(static_cast<int>(at), false);
                return 1;
            }
            inLayout_ = true;
            plat::sendMessage(edit_, WM_SETTEXT, 0, lp);
            inLayout_ = false;
            syncText();
            return 1;
        }
        case WM_SYSKEYDOWN:
            if (wp == VK_DOWN || wp == VK_UP) {
                showDropDown(!dropped_);
                return 0;
            }
            break;
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

LRESULT ComboBox::onCommand(WPARAM wp, LPARAM, bool& handled) {
    if (loWord(wp) != kEditId || !edit_) return 0;
    handled = true;
    switch (hiWord(wp)) {
        case EN_CHANGE:
            syncText();
            if (!inLayout_) notifyParent(CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!inLayout_) notifyParent(CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS:
            if (!focused_) {
                focused_ = true;
                invalidate();
                notifyParent(CBN_SETFOCUS);
            }
            break;
        default:
            break;
    }
    return 0;
}

bool ComboBox::onEraseBackground(PaintContext&) {
    return true;
}

void ComboBox::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    const int fh = fieldHeight();
    const bool enabled = isEnabled();
    const UINT msg = kind() == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT;
    const ColorRef bk = controlColors(
        dc, msg, enabled ? StylePainter::color(COLOR_WINDOW) : StylePainter::color(COLOR_BTNFACE),
        StylePainter::color(COLOR_WINDOWTEXT));
    const ColorRef fg = enabled ? dc.textColor() : StylePainter::color(COLOR_GRAYTEXT);
    if (kind() == CBS_SIMPLE)
        dc.fillSolidRect({c.left, c.top, c.right, fh}, StylePainter::color(COLOR_BTNFACE));
    const Rect field{c.left, c.top, c.right, fh};
    dc.fillSolidRect(field, bk);
    const Rect inner = StylePainter::drawEdge(dc, field, Edge::Sunken);
    if (kind() == CBS_SIMPLE) return;
    StylePainter::drawScrollButton(dc, buttonRect(), ArrowDir::Down, dropped_, enabled);
    if (kind() != CBS_DROPDOWNLIST) return;
    Rect text{inner.left + 1, inner.top + 1, buttonRect().left - 1, inner.bottom - 1};
    const bool showFocus = focused_ && !dropped_;
    if (showFocus) dc.fillSolidRect(text, StylePainter::color(COLOR_HIGHLIGHT));
    auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_));
    const std::string label = list && sel_ >= 0 ? list->itemText(sel_) : std::string();
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(showFocus ? StylePainter::color(COLOR_HIGHLIGHTTEXT) : fg);
    Rect t = {text.left + 2, text.top, text.right, text.bottom};
    dc.drawText(label, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (showFocus) StylePainter::drawFocusRect(dc, text);
}

void ComboBox::onLButtonDown(uint32_t, Point p) {
    if (kind() == CBS_SIMPLE) return;
    if (edit_)
        setFocus(edit_);
    else
        setFocus(handle());
    // The list drops from the button, or from anywhere on a drop-down list's field.
    if (kind() == CBS_DROPDOWNLIST || buttonRect().contains(p)) showDropDown(!dropped_);
}

void ComboBox::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    comboKey(vk);
}

void ComboBox::onChar(uint32_t ch, uint32_t, uint32_t) {
    if (edit_ || ch < 0x20 || ch >= 0x80) return;
    auto* list = dynamic_cast<ListBox*>(windowFromHandle(list_));
    if (!list) return;
    const char c = static_cast<char>(ch);
    const LRESULT at = toList(
        LB_FINDSTRING, static_cast<WPARAM>(static_cast<intptr_t>(dropped_ ? list->curSel() : sel_)),
        reinterpret_cast<LPARAM>(std::string(1, c).c_str()));
    if (at == CB_ERR) return;
    if (dropped_) {
        plat::sendMessage(list_, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        listChose(false);
    } else {
        setSelection(static_cast<int>(at), true);
    }
}

void ComboBox::onSetFocus(HWND) {
    if (edit_) {
        setFocus(edit_);
        return;
    }
    if (!focused_) {
        focused_ = true;
        invalidate();
        notifyParent(CBN_SETFOCUS);
    }
}

void ComboBox::onKillFocus(HWND gaining) {
    if (gaining && (gaining == edit_ || gaining == list_)) return;
    partLostFocus(gaining);
}

void ComboBox::partLostFocus(HWND gaining) {
    if (gaining && (gaining == edit_ || gaining == list_ || gaining == handle())) return;
    if (!focused_) return;
    focused_ = false;
    const HWND self = handle();
    if (dropped_) closeUp(false);
    if (!isWindow(self)) return;
    invalidate();
    notifyParent(CBN_KILLFOCUS);
    if (isWindow(self)) onFocusLeft();
}

}  // namespace plat
