#include "platform/ui/widgets/MenuPopup.h"

#include "platform/gfx/SysColor.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/FontHandle.h"
#include "platform/ui/widgets/MenuBar.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

// The label left of the tab and the accelerator text right of it.
std::pair<std::string, std::string> splitLabel(const std::string& text) {
    const size_t tab = text::findChar(text, '\t');
    if (tab == std::string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

int labelWidth(DeviceContext& dc, const std::string& s, uint32_t format) {
    if (s.empty()) return 0;
    Rect r{0, 0, 10000, 100};
    dc.drawText(s, r, format | DT_SINGLELINE | DT_CALCRECT);
    return r.width();
}

}  // namespace

MenuBar* MenuPopup::bar() const {
    return dynamic_cast<MenuBar*>(windowFromHandle(bar_));
}

int MenuPopup::itemHeight(const MenuItem& item) const {
    return item.isSeparator() ? kSeparatorHeight : defaultGuiFont()->metrics().tmHeight + 6;
}

Size MenuPopup::measure() const {
    DeviceContext dc;
    dc.selectFont(defaultGuiFont());
    int left = 0, right = 0, height = 0;
    for (const MenuItem& it : menu_->items()) {
        height += itemHeight(it);
        const auto [label, accel] = splitLabel(it.text);
        left = std::max(left, labelWidth(dc, label, 0));
        right = std::max(right, labelWidth(dc, accel, DT_NOPREFIX));
    }
    const int width = 2 * kBorder + kCheckArea + left + (right ? 24 + right : 0) + 16;
    return {width, 2 * kBorder + height};
}

bool MenuPopup::open(std::shared_ptr<Menu> menu, Point screen, HWND owner) {
    if (!menu || exists()) return false;
    menu_ = std::move(menu);
    hot_ = -1;
    const Size s = measure();
    WindowParams p;
    p.style = WS_POPUP | WS_VISIBLE;
    p.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    p.rect = {screen.x, screen.y, screen.x + s.cx, screen.y + s.cy};
    p.parent = owner;
    if (!create(p)) return false;
    setCapture(handle());
    return true;
}

Rect MenuPopup::itemRect(int index) const {
    if (!menu_ || index < 0 || index >= menu_->count()) return {};
    int y = kBorder;
    for (int i = 0; i < index; ++i) y += itemHeight(menu_->items()[static_cast<size_t>(i)]);
    const Rect c = clientRect();
    return {kBorder, y, c.right - kBorder,
            y + itemHeight(menu_->items()[static_cast<size_t>(index)])};
}

int MenuPopup::itemAt(Point p) const {
    if (!menu_ || !clientRect().contains(p)) return -1;
    for (int i = 0; i < menu_->count(); ++i)
        if (itemRect(i).contains(p)) return i;
    return -1;
}

void MenuPopup::setHot(int index) {
    if (!menu_ || index >= menu_->count()) index = -1;
    if (index >= 0 && menu_->items()[static_cast<size_t>(index)].isSeparator()) index = -1;
    if (index == hot_) return;
    hot_ = index;
    invalidate();
}

void MenuPopup::moveHot(int direction) {
    if (!menu_ || menu_->count() == 0) return;
    const int n = menu_->count();
    int i = hot_;
    for (int step = 0; step < n; ++step) {
        i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (!menu_->items()[static_cast<size_t>(i)].isSeparator()) {
            setHot(i);
            return;
        }
    }
}

int MenuPopup::mnemonicItem(unsigned char c) const {
    if (!menu_) return -1;
    const unsigned char want = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
    for (int i = 0; i < menu_->count(); ++i) {
        const std::string& t = menu_->items()[static_cast<size_t>(i)].text;
        for (size_t k = 0; k + 1 < t.size(); k += text::charLength(t, k)) {
            if (t[k] != '&') continue;
            if (t[k + 1] == '&') {
                ++k;
                continue;
            }
            unsigned char m = static_cast<unsigned char>(t[k + 1]);
            if (m >= 'a' && m <= 'z') m = static_cast<unsigned char>(m - 32);
            if (m == want) return i;
            break;
        }
    }
    return -1;
}

bool MenuPopup::onEraseBackground(PaintContext&) {
    return true;
}

void MenuPopup::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    dc.selectFont(defaultGuiFont());
    const Rect c = clientRect();
    dc.fillSolidRect(c, StylePainter::color(COLOR_MENU));
    StylePainter::drawEdge(dc, c, Edge::Raised);
    if (!menu_) return;
    for (int i = 0; i < menu_->count(); ++i) {
        const MenuItem& it = menu_->items()[static_cast<size_t>(i)];
        const Rect r = itemRect(i);
        if (it.isSeparator()) {
            const int y = r.top + r.height() / 2 - 1;
            StylePainter::drawEdge(dc, {r.left + 1, y, r.right - 1, y + 2}, Edge::Thin);
            continue;
        }
        const bool hot = i == hot_;
        const bool grayed = it.isGrayed();
        ColorRef text = StylePainter::color(COLOR_MENUTEXT);
        if (hot) {
            dc.fillSolidRect(r, StylePainter::color(COLOR_HIGHLIGHT));
            text = StylePainter::color(COLOR_HIGHLIGHTTEXT);
        }
        if (it.flags & MF_CHECKED)
            StylePainter::drawMenuCheck(dc, {r.left, r.top, r.left + kCheckArea, r.bottom}, text);
        const auto [label, accel] = splitLabel(it.text);
        Rect lr{r.left + kCheckArea, r.top, r.right - 16, r.bottom};
        const uint32_t f = DT_SINGLELINE | DT_VCENTER;
        if (grayed && hot) {
            StylePainter::drawLabel(dc, label, lr, f | DT_LEFT, true,
                                    StylePainter::color(COLOR_GRAYTEXT));
            StylePainter::drawLabel(dc, accel, lr, f | DT_RIGHT | DT_NOPREFIX, true,
                                    StylePainter::color(COLOR_GRAYTEXT));
        } else {
            StylePainter::drawLabel(dc, label, lr, f | DT_LEFT, !grayed, text);
            StylePainter::drawLabel(dc, accel, lr, f | DT_RIGHT | DT_NOPREFIX, !grayed, text);
        }
        if (it.popup)
            StylePainter::drawArrow(dc, {r.right - 14, r.top, r.right - 4, r.bottom},
                                    ArrowDir::Right, !grayed);
    }
}

void MenuPopup::onMouseMove(uint32_t, Point p) {
    if (clientRect().contains(p)) {
        setHot(itemAt(p));
        return;
    }
    if (MenuBar* b = bar()) b->outsideMove(clientToScreen(handle(), p));
}

void MenuPopup::onLButtonDown(uint32_t, Point p) {
    if (clientRect().contains(p)) return;
    if (MenuBar* b = bar()) b->outsidePress(clientToScreen(handle(), p));
}

void MenuPopup::onLButtonUp(uint32_t, Point p) {
    const int i = itemAt(p);
    if (i < 0) return;
    if (MenuBar* b = bar()) b->choose(i);
}

void MenuPopup::onCaptureChanged(HWND gaining) {
    // Someone else took the mouse: the menu gives up.
    if (gaining == handle()) return;
    if (MenuBar* b = bar(); b && b->popupWindow() == handle()) b->postMessage(WM_CANCELMODE);
}

LRESULT MenuPopup::onMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
    if (msg == WM_MOUSEACTIVATE) {
        handled = true;
        return 3;  // MA_NOACTIVATE
    }
    return 0;
}

}  // namespace plat
