#include "platform/ui/widgets/Dialog.h"

#include <algorithm>

#include "platform/gfx/SysColor.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ControlClasses.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogKeys.h"
#include "platform/ui/widgets/FontHandle.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

int mulDiv(int a, int b, int c) {
    const int64_t p = static_cast<int64_t>(a) * b;
    return static_cast<int>((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

}  // namespace

Dialog::Dialog() = default;
Dialog::~Dialog() = default;

void Dialog::registerControlClass(const std::string& name, ControlFactory factory) {
    addControlClass(name, std::move(factory));
}

Size Dialog::baseUnitsOf(const Font& font) {
    const int w = font.textWidth(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int h = font.metrics().tmHeight;
    return {(w / 26 + 1) / 2, h > 0 ? h : 1};
}

Rect Dialog::mapDialogRect(const Rect& u) const {
    return {mulDiv(u.left, base_.cx, 4), mulDiv(u.top, base_.cy, 8), mulDiv(u.right, base_.cx, 4),
            mulDiv(u.bottom, base_.cy, 8)};
}

HWND Dialog::item(uint32_t id) const {
    return getDlgItem(handle(), id);
}

Point Dialog::centredPlace(HWND owner, int width, int height) {
    const Rect area = getWorkArea();
    Rect around = area;
    if (owner) {
        const Point o = clientToScreen(owner, {0, 0});
        around = getClientRect(owner).offset(o.x, o.y);
    }
    Point at{around.left + (around.width() - width) / 2, around.top + (around.height() - height) / 2};
    if (area.isEmpty()) return at;
    at.x = std::max(area.left, std::min(at.x, area.right - width));
    at.y = std::max(area.top, std::min(at.y, area.bottom - height));
    return at;
}

bool Dialog::build(HWND owner, const DialogTemplate& t, bool modal) {
    if (exists()) {
        uiTrace("failed create dialog. already open hwnd=%u", handle());
        return false;
    }
    modal_ = modal;
    result_ = -1;
    defId_ = 0;
    if (t.style & DS_SETFONT) {
        const int height = -mulDiv(t.pointSize ? t.pointSize : 9, 96, 72);
        font_ = Font::create(height, t.weight ? t.weight : FW_NORMAL, t.face,
                             t.charSet ? t.charSet : SHIFTJIS_CHARSET);
    }
    if (!font_) font_ = defaultGuiFont();
    base_ = baseUnitsOf(*font_);

    const Rect size = mapDialogRect({0, 0, t.cx, t.cy});
    Rect place = mapDialogRect({t.x, t.y, t.x, t.y});
    // A child template is a page inside its owner, placed in its client area.
    const bool child = (t.style & WS_CHILD) && owner && !modal;
    if (owner && !child && !(t.style & DS_ABSALIGN)) {
        const Point o = clientToScreen(owner, {0, 0});
        place = place.offset(o.x, o.y);
    }
    if ((t.style & DS_CENTER) && !child) {
        const Point at = centredPlace(owner, size.width(), size.height());
        place.left = at.x;
        place.top = at.y;
    }
    WindowParams p;
    // Shown only once initialised; a page has no frame of its own.
    p.style = child ? (t.style & ~(WS_VISIBLE | WS_POPUP | WS_CAPTION)) | WS_CHILD
                    : (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    p.exStyle = t.exStyle | WS_EX_CONTROLPARENT;
    p.text = t.title;
    p.rect = {place.left, place.top, place.left + size.width(), place.top + size.height()};
    p.parent = owner;
    if (!create(p)) return false;
    for (const DialogItemTemplate& item : t.items)
        if (!createItem(item)) {
            destroyWindow();
            return false;
        }
    for (const auto& [id, text] : t.initStrings) {
        const HWND h = item(id);
        const std::string cls = getClassName(h);
        if (cls == "LISTBOX")
            plat::sendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        else if (cls == "COMBOBOX")
            plat::sendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return true;
}

bool Dialog::createItem(const DialogItemTemplate& it) {
    Window* w = createControlWindow(it.className);
    if (!w) {
        uiTrace("failed create dialog control. class=%s id=%u", it.className.c_str(), it.id);
        return false;
    }
    WindowParams p;
    p.style = it.style | WS_CHILD;
    p.exStyle = it.exStyle;
    p.text = it.text;
    p.rect = mapDialogRect({it.x, it.y, it.x + it.cx, it.y + it.cy});
    p.parent = handle();
    p.id = it.id;
    if (!w->create(p)) {
        uiTrace("failed create dialog control. class=%s id=%u", it.className.c_str(), it.id);
        // A window that was never created owns nothing and is not deleted by the layer.
        delete w;
        return false;
    }
    const HWND h = w->handle();
    // Template order is window order: each control goes below those before it.
    setWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    plat::sendMessage(h, WM_SETFONT, fontHandle(font_), 0);
    if ((it.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && getClassName(h) == "BUTTON" && !defId_)
        defId_ = it.id;
    return true;
}

void Dialog::initialise(LPARAM initParam) {
    const HWND first = nextTabItem(handle(), 0, false);
    if (sendMessage(WM_INITDIALOG, first, initParam) && isWindow(first)) focusDialogItem(first);
    const HWND f = getFocus();
    if (f && f != handle() && isWithinDialog(f)) lastFocus_ = f;
}

bool Dialog::isWithinDialog(HWND h) const {
    for (; h; h = getParent(h))
        if (h == handle()) return true;
    return false;
}

void Dialog::onActivate(uint32_t state, HWND other, bool minimized) {
    if (state == WA_INACTIVE) {
        const HWND f = getFocus();
        if (f && f != handle() && isWithinDialog(f)) lastFocus_ = f;
        return;
    }
    Window::onActivate(state, other, minimized);
}

int32_t Dialog::runModal(HWND owner, const DialogTemplate& t, LPARAM initParam) {
    if (!build(owner, t, true)) return -1;
    const HWND self = handle();
    initialise(initParam);
    if (!isWindow(self)) return result_;
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.owner = owner;
    request.caption = t.title;
    request.name = name_.empty() ? t.title : name_;
    const std::optional<int32_t> answer = ModalLoop::askAnswerHook(request);
    int32_t result = -1;
    if (answer) {
        // The answer presses its button; a dialog that does not end on it ends with the answer.
        sendMessage(WM_COMMAND, makeLong(static_cast<uint32_t>(*answer), BN_CLICKED),
                    static_cast<LPARAM>(item(static_cast<uint32_t>(*answer))));
        result = result_ >= 0 ? result_ : *answer;
    } else {
        if (!(getWindowLong(self, GWL_STYLE) & WS_VISIBLE)) showWindow(SW_SHOW);
        const int32_t r = ModalLoop::run(self);
        result = r >= 0 ? r : result_;
    }
    if (isWindow(self)) destroyWindow();
    name_.clear();
    modal_ = false;
    return result;
}

int32_t Dialog::runModal(HWND owner, const ResourceSource& source, const ResourceId& name,
                         LPARAM initParam) {
    auto t = DialogTemplate::load(source, name);
    if (!t) return -1;
    name_ = name.isNumber() ? std::to_string(name.number()) : name.name();
    return runModal(owner, *t, initParam);
}

bool Dialog::createModeless(HWND owner, const DialogTemplate& t, LPARAM initParam) {
    if (!build(owner, t, false)) return false;
    const HWND self = handle();
    initialise(initParam);
    if (!isWindow(self)) return false;
    if (t.style & WS_VISIBLE) showWindow(SW_SHOW);
    return true;
}

bool Dialog::endDialog(int32_t result) {
    if (!exists()) return false;
    result_ = result;
    if (!modal_) return destroyWindow();
    showWindow(SW_HIDE);
    ModalLoop::end(handle(), result);
    return true;
}

bool Dialog::onInitDialog(HWND, LPARAM) {
    return true;
}
void Dialog::onOK() {
    endDialog(IDOK);
}
void Dialog::onCancel() {
    endDialog(IDCANCEL);
}
namespace {

struct DialogColors {
    bool set = false;
    Brush background;
    ColorRef text = 0;
};

DialogColors& dialogColors() {
    static DialogColors colors;
    return colors;
}

}  // namespace

void Dialog::setDialogColors(ColorRef background, ColorRef text) {
    DialogColors& c = dialogColors();
    c.background = Brush{kBsSolid, background};
    c.text = text;
    c.set = true;
}

void Dialog::resetDialogColors() {
    dialogColors() = DialogColors();
}

const Brush* Dialog::onCtlColor(DeviceContext& dc, HWND, UINT msg) {
    const DialogColors& c = dialogColors();
    if (!c.set) return nullptr;
    switch (msg) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            dc.setTextColor(c.text);
            dc.setBkColor(c.background.color);
            return &c.background;
        default:
            return nullptr;
    }
}

LRESULT Dialog::onCommand(WPARAM wp, LPARAM, bool& handled) {
    const uint32_t id = loWord(wp);
    const uint32_t code = hiWord(wp);
    if (code != BN_CLICKED) return 0;
    if (id == IDOK) {
        handled = true;
        onOK();
    } else if (id == IDCANCEL) {
        handled = true;
        onCancel();
    }
    return 0;
}

LRESULT Dialog::onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    switch (msg) {
        case WM_INITDIALOG:
            handled = true;
            return onInitDialog(static_cast<HWND>(wp), lp) ? 1 : 0;
        case DM_GETDEFID:
            handled = true;
            return defId_ ? static_cast<LRESULT>(makeLong(defId_, DC_HASDEFID)) : 0;
        case DM_SETDEFID: {
            handled = true;
            // The buttons' look follows the default.
            if (HWND old = item(defId_);
                old && getClassName(old) == "BUTTON" &&
                (getWindowLong(old, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                plat::sendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
            defId_ = static_cast<uint32_t>(wp);
            if (HWND now = item(defId_);
                now && getClassName(now) == "BUTTON" &&
                (getWindowLong(now, GWL_STYLE) & BS_TYPEMASK) == BS_PUSHBUTTON)
                plat::sendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
            return 1;
        }
        case WM_NOTIFY: {
            // A control's own handling of its notices comes first.
            LRESULT r = 0;
            handled = Control::reflectNotify(lp, r);
            return r;
        }
        case WM_NEXTDLGCTL: {
            handled = true;
            const HWND target =
                lp ? static_cast<HWND>(wp) : nextTabItem(handle(), getFocus(), wp != 0);
            focusDialogItem(target);
            return 0;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            handled = true;
            if (!wp) return 0;
            return reinterpret_cast<LRESULT>(
                onCtlColor(*reinterpret_cast<DeviceContext*>(wp), static_cast<HWND>(lp), msg));
        }
        default:
            return 0;
    }
}

void Dialog::onClose() {
    onCancel();
}

bool Dialog::onEraseBackground(PaintContext& pc) {
    DeviceContext dc(pc);
    ColorRef fill = StylePainter::color(COLOR_BTNFACE);
    if (const Brush* b = onCtlColor(dc, handle(), WM_CTLCOLORDLG)) fill = b->color;
    dc.fillSolidRect(clientRect(), fill);
    return true;
}

void Dialog::onSetFocus(HWND) {
    // The focus goes on to the control that had it, else the first tab stop.
    HWND target = lastFocus_ && isWindow(lastFocus_) && isWithinDialog(lastFocus_) ? lastFocus_ : 0;
    if (!target) target = nextTabItem(handle(), 0, false);
    if (target) focusDialogItem(target);
}

void Dialog::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    // Keys reach the dialog itself only when no control has the focus.
    if (vk == VK_ESCAPE)
        sendMessage(WM_COMMAND, makeLong(IDCANCEL, BN_CLICKED), 0);
    else if (vk == VK_RETURN) {
        const LRESULT def = sendMessage(DM_GETDEFID, 0, 0);
        const uint32_t id = hiWord(static_cast<uintptr_t>(def)) == DC_HASDEFID
                                ? loWord(static_cast<uintptr_t>(def))
                                : static_cast<uint32_t>(IDOK);
        sendMessage(WM_COMMAND, makeLong(id, BN_CLICKED), static_cast<LPARAM>(item(id)));
    } else if (vk == VK_TAB) {
        focusDialogItem(nextTabItem(handle(), 0, false));
    }
}

}  // namespace plat
