#include "platform/ui/widgets/MenuBar.h"

#include <map>

#include "platform/gfx/SysColor.h"
#include "platform/text/Cp932.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuPopup.h"
#include "platform/ui/widgets/StylePainter.h"

namespace plat {
namespace {

constexpr uint32_t kVkF10 = 0x79;
constexpr int kItemPadding = 8;

// Frame -> its bar; user-interface thread only.
std::map<HWND, HWND>& bars() {
    static std::map<HWND, HWND> map;
    return map;
}

unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

unsigned char mnemonicOf(const std::string& t) {
    for (size_t k = 0; k + 1 < t.size(); k += text::charLength(t, k)) {
        if (t[k] != '&') continue;
        if (t[k + 1] == '&') {
            ++k;
            continue;
        }
        return upper(static_cast<unsigned char>(t[k + 1]));
    }
    return 0;
}

}  // namespace

MenuBar::MenuBar() = default;
MenuBar::~MenuBar() = default;

MenuBar* MenuBar::attach(HWND frame, std::shared_ptr<Menu> menu, AcceleratorTable accelerators) {
    if (MenuBar* existing = of(frame)) {
        existing->setMenu(std::move(menu));
        existing->setAccelerators(std::move(accelerators));
        return existing;
    }
    if (!isWindow(frame) || getParent(frame)) return nullptr;
    // Keys reach the focused window; the bar of its frame sees them first.
    InputRouter::setKeyFilter([](HWND target, UINT msg, WPARAM vk) {
        MenuBar* own = of(getTopLevel(target));
        return own && own->handle() != target && translateKey(target, msg, vk);
    });
    auto* bar = new MenuBar();
    bar->setAutoDelete(true);
    bar->menu_ = std::move(menu);
    bar->accelerators_ = std::move(accelerators);
    const Rect c = getClientRect(frame);
    if (!bar->createChild(frame, 0, {0, 0, c.width(), kBandHeight}, WS_CHILD | WS_VISIBLE)) {
        delete bar;
        return nullptr;
    }
    bars()[frame] = bar->handle();
    return bar;
}

MenuBar* MenuBar::of(HWND frame) {
    auto it = bars().find(frame);
    if (it == bars().end()) return nullptr;
    auto* bar = dynamic_cast<MenuBar*>(windowFromHandle(it->second));
    if (!bar) bars().erase(it);
    return bar;
}

Rect MenuBar::frameRectFor(const Rect& client) {
    return {client.left, client.top - kBandHeight, client.right, client.bottom};
}

bool MenuBar::translateKey(HWND from, UINT msg, WPARAM wp) {
    MenuBar* bar = of(getTopLevel(from));
    if (!bar || !bar->isEnabled()) return false;
    if (msg == WM_SYSKEYUP && wp == VK_MENU) {
        // Alt alone: the bar's first item is selected, and Down, Enter or a
        // mnemonic opens a menu. The release of the Alt that closed the
        // menu only closes it.
        const bool closing = bar->altClosed_;
        bar->altClosed_ = false;
        if (!closing && bar->menu_ && bar->menu_->count() > 0) bar->selectItem(0);
        return true;
    }
    bar->altClosed_ = false;
    if (auto cmd = bar->accelerators_.match(msg, wp)) {
        // A grayed menu item's accelerator gives no command.
        const int32_t state = bar->menu_ ? bar->menu_->state(*cmd, MF_BYCOMMAND) : -1;
        if (state >= 0 && (state & (MF_GRAYED | MF_DISABLED))) return true;
        plat::postMessage(bar->parent(), WM_COMMAND, makeLong(*cmd, 1), 0);
        return true;
    }
    if (msg == WM_SYSKEYDOWN && ((wp >= 'A' && wp <= 'Z') || (wp >= '0' && wp <= '9'))) {
        const int i = bar->barMnemonic(static_cast<unsigned char>(wp));
        if (i < 0) return false;
        bar->openPopup(i, true);
        return true;
    }
    if ((msg == WM_SYSKEYDOWN || msg == WM_KEYDOWN) && wp == kVkF10) {
        bar->openPopup(0, true);
        return true;
    }
    return false;
}

void MenuBar::setMenu(std::shared_ptr<Menu> menu) {
    closeMenu();
    menu_ = std::move(menu);
    invalidate();
}

HWND MenuBar::popupWindow() const {
    return popup_ ? popup_->handle() : 0;
}

Rect MenuBar::itemRect(int index) const {
    if (!menu_ || index < 0 || index >= menu_->count()) return {};
    DeviceContext dc;
    dc.selectFont(font());
    int x = 2;
    for (int i = 0; i <= index; ++i) {
        Rect r{0, 0, 10000, 100};
        dc.drawText(menu_->items()[static_cast<size_t>(i)].text, r, DT_SINGLELINE | DT_CALCRECT);
        const int w = r.width() + 2 * kItemPadding;
        if (i == index) return {x, 1, x + w, kBandHeight - 1};
        x += w;
    }
    return {};
}

int MenuBar::barItemAt(Point p) const {
    if (!menu_) return -1;
    for (int i = 0; i < menu_->count(); ++i)
        if (itemRect(i).contains(p)) return i;
    return -1;
}

int MenuBar::barMnemonic(unsigned char c) const {
    if (!menu_) return -1;
    for (int i = 0; i < menu_->count(); ++i)
        if (mnemonicOf(menu_->items()[static_cast<size_t>(i)].text) == upper(c)) return i;
    return -1;
}

void MenuBar::selectItem(int index) {
    if (!menu_ || index < 0 || index >= menu_->count()) return;
    const HWND focusBefore = open_ >= 0 ? restoreFocus_ : getFocus();
    closeMenu();
    restoreFocus_ = focusBefore;
    open_ = index;
    invalidate();
    setFocus(handle());
}

void MenuBar::openPopup(int index, bool byKeyboard) {
    if (!menu_ || index < 0 || index >= menu_->count()) return;
    const MenuItem& it = menu_->items()[static_cast<size_t>(index)];
    if (open_ == index && popup_) return;
    const HWND focusBefore = open_ >= 0 ? restoreFocus_ : getFocus();
    closeMenu();
    restoreFocus_ = focusBefore;
    open_ = index;
    invalidate();
    if (!it.popup || it.isGrayed()) {
        // A plain bar item has no pop-up; Enter or a click chooses it.
        setFocus(handle());
        return;
    }
    const HWND frame = parent();
    plat::sendMessage(frame, WM_INITMENUPOPUP, 0, makeLParam(index, 0));
    if (!exists() || open_ != index) return;
    const Rect r = itemRect(index);
    popup_ = std::make_unique<MenuPopup>(handle());
    if (!popup_->open(it.popup, clientToScreen(handle(), {r.left, r.bottom + 1}), frame)) {
        popup_.reset();
        return;
    }
    if (byKeyboard) popup_->moveHot(1);
    setFocus(handle());
}

void MenuBar::closeMenu() {
    const bool wasOpen = open_ >= 0;
    open_ = -1;
    if (popup_) {
        // Set aside first, so the capture change of a dying pop-up finds no menu.
        auto old = std::move(popup_);
        old->destroyWindow();
    }
    if (!wasOpen) return;
    invalidate();
    const HWND back = restoreFocus_;
    restoreFocus_ = 0;
    if (getFocus() == handle()) setFocus(back && isWindow(back) ? back : parent());
}

void MenuBar::choose(int item) {
    if (!popup_ || !popup_->menu() || item < 0 || item >= popup_->menu()->count()) return;
    const MenuItem it = popup_->menu()->items()[static_cast<size_t>(item)];
    if (it.isSeparator() || it.isGrayed() || it.popup) return;
    closeMenu();
    plat::postMessage(parent(), WM_COMMAND, makeLong(it.id, 0), 0);
}

void MenuBar::chooseBarItem(int index, bool byKeyboard) {
    if (!menu_ || index < 0 || index >= menu_->count()) return;
    const MenuItem it = menu_->items()[static_cast<size_t>(index)];
    if (it.popup) {
        openPopup(index, byKeyboard);
        return;
    }
    // A bar item without a pop-up is a command of its own.
    closeMenu();
    if (!it.isGrayed() && !it.isSeparator())
        plat::postMessage(parent(), WM_COMMAND, makeLong(it.id, 0), 0);
}

void MenuBar::outsidePress(Point screen) {
    const int i = barItemAt(screenToClient(handle(), screen));
    if (i >= 0 && i == open_) {
        closeMenu();
        return;
    }
    if (i >= 0) {
        openPopup(i, false);
        return;
    }
    closeMenu();
}

void MenuBar::outsideMove(Point screen) {
    const int i = barItemAt(screenToClient(handle(), screen));
    if (i >= 0 && i != open_)
        openPopup(i, false);
    else if (popup_)
        popup_->setHot(-1);
}

bool MenuBar::onEraseBackground(PaintContext&) {
    return true;
}

void MenuBar::onPaint(PaintContext& pc) {
    DeviceContext dc(pc);
    prepare(dc);
    const Rect c = clientRect();
    dc.fillSolidRect(c, StylePainter::color(COLOR_MENU));
    if (!menu_) return;
    for (int i = 0; i < menu_->count(); ++i) {
        const MenuItem& it = menu_->items()[static_cast<size_t>(i)];
        const Rect r = itemRect(i);
        if (i == open_) StylePainter::drawEdge(dc, r, Edge::Thin);
        Rect t = i == open_ ? r.offset(1, 1) : r;
        StylePainter::drawLabel(dc, it.text, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                !it.isGrayed(), StylePainter::color(COLOR_MENUTEXT));
    }
}

void MenuBar::onLButtonDown(uint32_t, Point p) {
    const int i = barItemAt(p);
    if (i < 0) return;
    if (i == open_) {
        closeMenu();
        return;
    }
    chooseBarItem(i, false);
}

void MenuBar::onMouseMove(uint32_t, Point p) {
    const int i = barItemAt(p);
    if (open_ >= 0 && i >= 0 && i != open_) openPopup(i, false);
}

void MenuBar::onKeyDown(uint32_t vk, uint32_t, uint32_t) {
    if (open_ < 0 || !menu_) return;
    const int n = menu_->count();
    switch (vk) {
        case VK_LEFT:
        case VK_RIGHT: {
            // With a menu open the next one opens; an item selected by Alt
            // alone passes the selection on.
            const int next = (open_ + (vk == VK_LEFT ? n - 1 : 1)) % n;
            if (popup_)
                openPopup(next, true);
            else
                selectItem(next);
            break;
        }
        case VK_UP:
            if (popup_) popup_->moveHot(-1);
            break;
        case VK_DOWN:
            if (popup_)
                popup_->moveHot(1);
            else
                openPopup(open_, true);
            break;
        case VK_RETURN:
            if (popup_)
                choose(popup_->hot());
            else
                chooseBarItem(open_, true);
            break;
        case VK_ESCAPE:
        case kVkF10:
        case VK_MENU:
            closeMenu();
            break;
        default:
            break;
    }
}

void MenuBar::onChar(uint32_t ch, uint32_t, uint32_t) {
    if (open_ < 0 || ch < 0x20 || ch >= 0x80) return;
    if (!popup_) {
        // An item selected by Alt alone: a letter opens the bar item it names.
        chooseBarItem(barMnemonic(static_cast<unsigned char>(ch)), true);
        return;
    }
    const int i = popup_->mnemonicItem(static_cast<unsigned char>(ch));
    if (i >= 0) choose(i);
}

void MenuBar::onKillFocus(HWND gaining) {
    // The keyboard went elsewhere (a window was clicked, a dialog opened).
    if (open_ >= 0 && gaining != handle()) {
        restoreFocus_ = 0;
        closeMenu();
    }
}

void MenuBar::onDestroy() {
    if (popup_) {
        auto old = std::move(popup_);
        old->destroyWindow();
    }
    for (auto it = bars().begin(); it != bars().end();)
        it = it->second == handle() ? bars().erase(it) : std::next(it);
}

LRESULT MenuBar::onMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
    if (msg == WM_CANCELMODE) {
        handled = true;
        closeMenu();
        return 0;
    }
    if (msg == WM_SYSKEYDOWN && open_ >= 0) {
        handled = true;
        if (wp == VK_MENU || wp == kVkF10) {
            altClosed_ = wp == VK_MENU;
            closeMenu();
        }
        return 0;
    }
    return 0;
}

}  // namespace plat
