#include "platform/ui/widgets/AddressField.h"

#include <algorithm>

#include "platform/gfx/SysColor.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

constexpr size_t kDigits = 3;
const std::string kEmpty;

}  // namespace

const std::string& AddressField::fieldText(int field) const {
    return field >= 0 && field < kFields ? fields_[static_cast<size_t>(field)] : kEmpty;
}

int AddressField::address(uint32_t& out) const {
    out = 0;
    int filled = 0;
    for (int i = 0; i < kFields; ++i) {
        const std::string& f = fields_[static_cast<size_t>(i)];
        const uint32_t v = f.empty() ? 0u : static_cast<uint32_t>(std::min(255, std::stoi(f)));
        if (!f.empty()) ++filled;
        out = (out << 8) | v;
    }
    return filled;
}

void AddressField::changed() {
    invalidate();
    notifyParent(EN_CHANGE);
}

void AddressField::clampField(int field) {
    std::string& f = fields_[static_cast<size_t>(field)];
    if (f.empty()) return;
    const int v = std::stoi(f);
    const std::string fixed = std::to_string(v > 255 ? 255 : v);
    if (fixed != f) {
        f = fixed;
        changed();
    }
}

void AddressField::moveTo(int field) {
    if (field < 0 || field >= kFields) return;
    const int left = current_;
    clampField(left);
    NmIpAddress nm;
    nm.iField = left;
    const std::string& f = fields_[static_cast<size_t>(left)];
    nm.iValue = f.empty() ? -1 : std::stoi(f);
    sendNotify(nm.hdr, IPN_FIELDCHANGED);
    current_ = field;
    replace_ = true;
    invalidate();
}

LRESULT AddressField::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case IPM_CLEARADDRESS:
            for (std::string& f : fields_) f.clear();
            changed();
            return 0;
        case IPM_SETADDRESS: {
            const uint32_t a = static_cast<uint32_t>(lp);
            for (int i = 0; i < kFields; ++i)
                fields_[static_cast<size_t>(i)] = std::to_string((a >> (8 * (3 - i))) & 0xFF);
            changed();
            return 1;
        }
        case IPM_GETADDRESS: {
            uint32_t a = 0;
            const int n = address(a);
            if (lp) *reinterpret_cast<uint32_t*>(lp) = a;
            return n;
        }
        case IPM_SETFOCUS:
            setFocus(handle());
            moveTo(static_cast<int>(wp) < kFields ? static_cast<int>(wp) : 0);
            return 0;
        case IPM_ISBLANK: {
            uint32_t a = 0;
            return address(a) == 0;
        }
        default:
            break;
    }
    return Control::windowProc(msg, wp, lp);
}

void AddressField::onChar(uint32_t ch, uint32_t, uint32_t) {
    std::string& f = fields_[static_cast<size_t>(current_)];
    if (ch >= '0' && ch <= '9') {
        if (replace_ || f.size() >= kDigits) f.clear();
        replace_ = false;
        f += static_cast<char>(ch);
        changed();
        // A full field goes on to the next one; the last keeps its caret.
        if (f.size() == kDigits) {
            if (current_ + 1 < kFields)
                moveTo(current_ + 1);
            else
                clampField(current_);
        }
    } else if ((ch == '.' || ch == ' ') && !f.empty() && !replace_) {
        moveTo(current_ + 1);
    } else if (ch == '\b') {
        if (!f.empty() && !replace_) {
            f.pop_back();
            changed();
        } else if (current_ > 0) {
            moveTo(current_ - 1);
            replace_ = false;
        }
    }
}

void AddressField::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    switch (vk) {
        case VK_LEFT:
            moveTo(current_ - 1);
            break;
        case VK_RIGHT:
            moveTo(current_ + 1);
            break;
        case VK_HOME:
            moveTo(0);
            break;
        case VK_END:
            moveTo(kFields - 1);
            break;
        default:
            break;
    }
}

Rect AddressField::fieldRect(int field) const {
    const Rect c = clientRect();
    const int in = hasBorder() ? 2 : 0;
    const int w = (c.width() - 2 * in) / kFields;
    const int x = in + field * w;
    return {x, in, x + w, c.bottom - in};
}

void AddressField::onLButtonDown(uint32_t, Point p) {
    if (getFocus() != handle()) setFocus(handle());
    for (int i = 0; i < kFields; ++i)
        if (fieldRect(i).contains(p)) moveTo(i);
}

void AddressField::onSetFocus(HWND) {
    focused_ = true;
    replace_ = true;
    invalidate();
    notifyParent(EN_SETFOCUS);
}

void AddressField::onKillFocus(HWND) {
    moveTo(current_);  // the field left is clamped and reported
    focused_ = false;
    invalidate();
    notifyParent(EN_KILLFOCUS);
}

bool AddressField::onEraseBackground(PaintContext&) {
    return true;
}

void AddressField::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    const bool enabled = isWindowEnabled(handle());
    dc.fillSolidRect(c, StylePainter::color(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(StylePainter::color(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    for (int i = 0; i < kFields; ++i) {
        Rect r = fieldRect(i);
        const std::string& f = fields_[static_cast<size_t>(i)];
        if (focused_ && i == current_ && replace_ && !f.empty()) {
            // The field just entered is selected: typing replaces it.
            Rect sel = r;
            dc.drawText(f, sel, DT_CALCRECT | DT_SINGLELINE);
            const int w = sel.width();
            sel = {r.left + (r.width() - w) / 2, r.top + 1, r.left + (r.width() + w) / 2,
                   r.bottom - 1};
            dc.fillSolidRect(sel, StylePainter::color(COLOR_HIGHLIGHT));
            dc.setTextColor(StylePainter::color(COLOR_HIGHLIGHTTEXT));
            dc.drawText(f, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc.setTextColor(StylePainter::color(COLOR_WINDOWTEXT));
        } else {
            dc.drawText(f, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (i + 1 < kFields) {
            Rect dot{r.right - 3, r.top, r.right + 3, r.bottom};
            dc.drawText(".", dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (hasBorder()) StylePainter::drawEdge(dc, c, Edge::Sunken);
}

}  // namespace plat
