#include "platform/ui/widgets/Control.h"

#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/DialogKeys.h"

namespace plat {

std::shared_ptr<Font> Control::font() const {
    return font_ ? font_ : defaultGuiFont();
}

void Control::setFont(const std::shared_ptr<Font>& font, bool redraw) {
    font_ = font;
    onFontChanged();
    if (redraw) invalidate();
}

LRESULT Control::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETFONT:
            setFont(fontFromHandle(wp), lp != 0);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(font_ ? fontHandle(font_) : 0);
        case WM_GETDLGCODE:
            return dialogCode();
        case WM_KEYDOWN:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSCHAR:
            if (dialogKeyHandled(handle(), msg, wp, dialogCode())) return 0;
            break;
        case WM_ENABLE: {
            LRESULT r = Window::windowProc(msg, wp, lp);
            invalidate();
            return r;
        }
        case WM_SETTEXT: {
            LRESULT r = Window::windowProc(msg, wp, lp);
            invalidate();
            return r;
        }
        default:
            break;
    }
    return Window::windowProc(msg, wp, lp);
}

void Control::notifyParent(uint32_t code) {
    const HWND self = handle();
    if (HWND p = parent())
        plat::sendMessage(p, WM_COMMAND, makeLong(id(), code), static_cast<LPARAM>(self));
}

LRESULT Control::sendNotify(NmHdr& hdr, uint32_t code) {
    hdr.hwndFrom = handle();
    hdr.idFrom = id();
    hdr.code = code;
    LRESULT own = 0;
    if (onReflectedNotify(hdr, own)) return own;
    const HWND p = parent();
    return p ? plat::sendMessage(p, WM_NOTIFY, id(), reinterpret_cast<LPARAM>(&hdr)) : 0;
}

bool Control::reflectNotify(LPARAM lp, LRESULT& result) {
    auto* hdr = reinterpret_cast<NmHdr*>(lp);
    if (!hdr) return false;
    auto* control = dynamic_cast<Control*>(windowFromHandle(hdr->hwndFrom));
    return control && control->onReflectedNotify(*hdr, result);
}

ColorRef Control::controlColors(DeviceContext& dc, UINT msg, ColorRef background, ColorRef text) {
    dc.setTextColor(text);
    dc.setBkColor(background);
    const HWND p = parent();
    if (!p) return background;
    const LRESULT r =
        plat::sendMessage(p, msg, reinterpret_cast<WPARAM>(&dc), static_cast<LPARAM>(handle()));
    if (!r) {
        dc.setTextColor(text);
        dc.setBkColor(background);
        return background;
    }
    return reinterpret_cast<const Brush*>(r)->color;
}

bool Control::hasBorder() const {
    return (style() & WS_BORDER) || (getWindowLong(handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
}

void Control::prepare(DeviceContext& dc) const {
    dc.selectFont(font());
}

void Control::postNcDestroy() {
    if (autoDelete_) delete this;
}

std::string getClassName(HWND hwnd) {
    auto* control = dynamic_cast<Control*>(windowFromHandle(hwnd));
    return control ? control->className() : std::string();
}

}  // namespace plat
