#include "platform/ui/InputRouter.h"

#include <cstdlib>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

uint32_t buttonBit(MouseButton b) {
    switch (b) {
        case MouseButton::Left:
            return MK_LBUTTON;
        case MouseButton::Right:
            return MK_RBUTTON;
        default:
            return MK_MBUTTON;
    }
}

UINT buttonMessage(MouseButton b, int kind) {  // kind 0 down, 1 up, 2 double click
    UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                : b == MouseButton::Right ? WM_RBUTTONDOWN
                                          : WM_MBUTTONDOWN;
    return base + static_cast<UINT>(kind);
}

uint32_t buttonVk(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

InputRouter::KeyFilter& keyFilter() {
    static InputRouter::KeyFilter filter;
    return filter;
}

}  // namespace

void InputRouter::setKeyFilter(KeyFilter filter) {
    keyFilter() = std::move(filter);
}

void InputRouter::handle(const InputEvent& e) {
    UiContext* ui = uiContext();
    if (!ui || !ui->windows.node(e.window)) return;
    switch (e.type) {
        case InputType::MouseMove:
        case InputType::MouseDown:
        case InputType::MouseUp:
        case InputType::Wheel:
            mouse(e);
            break;
        case InputType::KeyDown:
        case InputType::KeyUp:
            key(e);
            break;
        case InputType::Text:
            text(e);
            break;
        case InputType::Close:
            postMessage(e.window, WM_CLOSE);
            break;
        case InputType::Expose:
            invalidateRect(e.window, nullptr, true);
            break;
        case InputType::Moved:
            ui->windows.movedByBackend(e.window, e.pos);
            break;
        case InputType::Activate:
            if (e.active && isWindowEnabled(e.window))
                setActive(e.window, WA_ACTIVE);
            else if (!e.active && active_ == e.window)
                setActive(0, WA_INACTIVE);
            break;
    }
}

uint32_t InputRouter::mouseKeys(uint32_t modifiers) const {
    uint32_t k = buttons_;
    if (modifiers & MOD_SHIFT) k |= MK_SHIFT;
    if (modifiers & MOD_CONTROL) k |= MK_CONTROL;
    return k;
}

void InputRouter::mouse(const InputEvent& e) {
    UiContext* ui = uiContext();
    if (e.type == InputType::MouseDown) {
        altAlone_ = false;
        buttons_ |= buttonBit(e.button);
        keys_[buttonVk(e.button)] |= 0x80;
    } else if (e.type == InputType::MouseUp) {
        buttons_ &= ~buttonBit(e.button);
        keys_[buttonVk(e.button)] &= static_cast<uint8_t>(~0x80);
    }
    WindowNode* top = ui->windows.node(e.window);
    const Point screen{e.pos.x + top->rect.left, e.pos.y + top->rect.top};
    HWND target = capture_;
    if (!target) {
        // A disabled top-level window (the owner of a modal loop) takes no input.
        if (!isWindowEnabled(e.window)) return;
        target = ui->windows.hitTest(e.window, e.pos);
        if (!target) return;
    }
    if (e.type == InputType::MouseDown && !capture_) {
        if (active_ != e.window) setActive(e.window, WA_CLICKACTIVE);
        // A click brings the keyboard back to a window that had lost it; a
        // window that holds it keeps it, as on the desktop, where controls
        // take the focus themselves when clicked.
        const bool keyboardHere = focus_ && ui->windows.node(focus_) &&
                                  ui->windows.topLevelOf(focus_) == e.window;
        if (active_ == e.window && !keyboardHere && canTakeFocus(target)) setFocus(target);
    }
    if (!ui->windows.node(target)) return;
    const uint32_t keys = mouseKeys(e.modifiers);
    if (e.type == InputType::Wheel) {
        // Turns go to the focus window when it lies in this window, as on the desktop.
        HWND to = focus_ && ui->windows.topLevelOf(focus_) == e.window ? focus_ : target;
        WPARAM wp = makeLong(keys, static_cast<uint32_t>(static_cast<int16_t>(e.wheelDelta)));
        sendMessage(to, WM_MOUSEWHEEL, wp, makeLParam(screen.x, screen.y));
        return;
    }
    const Point local = screenToClient(target, screen);
    const LPARAM lp = makeLParam(local.x, local.y);
    if (e.type == InputType::MouseMove) {
        sendMessage(target, WM_MOUSEMOVE, keys, lp);
        return;
    }
    if (e.type == InputType::MouseUp) {
        sendMessage(target, buttonMessage(e.button, 1), keys, lp);
        return;
    }
    int kind = 0;
    const uint32_t now = Clock::now();
    if ((getClassStyle(target) & CS_DBLCLKS) && last_.valid && last_.hwnd == target &&
        last_.button == e.button && now - last_.time <= kDoubleClickMs &&
        std::abs(screen.x - last_.pos.x) <= kDoubleClickSlop &&
        std::abs(screen.y - last_.pos.y) <= kDoubleClickSlop) {
        kind = 2;
        last_.valid = false;  // a third press starts over
    } else {
        last_ = {target, e.button, now, screen, true};
    }
    sendMessage(target, buttonMessage(e.button, kind), keys, lp);
}

HWND InputRouter::keyTarget(HWND top) {
    UiContext* ui = uiContext();
    if (focus_ && ui->windows.node(focus_)) return focus_;
    return active_ ? active_ : top;
}

void InputRouter::key(const InputEvent& e) {
    UiContext* ui = uiContext();
    const uint32_t vk = e.vk & 0xFF;
    const bool down = e.type == InputType::KeyDown;
    const bool wasDown = (keys_[vk] & 0x80) != 0;
    if (down) {
        if (!wasDown) keys_[vk] ^= 1;
        keys_[vk] |= 0x80;
    } else {
        keys_[vk] &= static_cast<uint8_t>(~0x80);
    }
    HWND target = keyTarget(e.window);
    if (!ui->windows.node(target) || !ui->windows.isEnabledChain(target)) return;
    const bool alt = (e.modifiers & MOD_ALT) != 0;
    uint32_t flags = (e.scanCode & 0xFF) | (e.extended ? 0x100u : 0u) | (alt ? 0x2000u : 0u);
    uint32_t repeat = e.repeat ? e.repeat : 1;
    if (down) {
        if (wasDown) flags |= 0x4000;  // previous key state
    } else {
        flags |= 0xC000;  // previous state down, transition up
        repeat = 1;
    }
    const LPARAM lp = static_cast<LPARAM>(static_cast<int32_t>(makeLong(repeat, flags)));
    // Alt's own release is a system key, though Alt is no longer down.
    const bool sys = alt || vk == VK_MENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Alt pressed and released with nothing between goes to the menu bar.
    const bool bareAlt = !down && vk == VK_MENU && altAlone_;
    if (down) altAlone_ = vk == VK_MENU && (!wasDown || altAlone_);
    if (vk == VK_MENU && !down) altAlone_ = false;
    if ((down || bareAlt) && keyFilter() && keyFilter()(target, msg, vk)) return;
    sendMessage(target, msg, vk, lp);
    // Keys that type a character the backend does not report as text.
    if (down && !alt && (vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE))
        if (ui->windows.node(target)) sendMessage(target, WM_CHAR, vk, lp);
}

void InputRouter::text(const InputEvent& e) {
    UiContext* ui = uiContext();
    HWND target = keyTarget(e.window);
    // A double-byte character arrives as its lead byte, then its trail byte,
    // as a code-page window receives it on the desktop.
    for (unsigned char c : e.text) {
        if (!ui->windows.node(target) || !ui->windows.isEnabledChain(target)) return;
        sendMessage(target, WM_CHAR, c, 1);
    }
}

HWND InputRouter::setFocus(HWND hwnd) {
    UiContext* ui = uiContext();
    const HWND old = focus_;
    if (hwnd == old) return old;
    if (hwnd && !ui->windows.node(hwnd)) return 0;
    if (hwnd) {
        HWND top = ui->windows.topLevelOf(hwnd);
        if (top != active_) setActive(top, WA_ACTIVE);
        // Activation may have put the focus there already.
        if (focus_ == hwnd) return old;
    }
    const HWND before = focus_;
    focus_ = hwnd;
    if (before && ui->windows.node(before)) sendMessage(before, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && focus_ == hwnd && ui->windows.node(hwnd)) sendMessage(hwnd, WM_SETFOCUS, before, 0);
    return old;
}

HWND InputRouter::setCapture(HWND hwnd) {
    UiContext* ui = uiContext();
    const HWND old = capture_;
    if (hwnd && !ui->windows.node(hwnd)) return 0;
    if (old == hwnd) return old;
    capture_ = hwnd;
    if (old && ui->windows.node(old))
        sendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
    return old;
}

bool InputRouter::releaseCapture() {
    setCapture(0);
    return true;
}

HWND InputRouter::setActive(HWND top, uint32_t state) {
    UiContext* ui = uiContext();
    const HWND old = active_;
    if (top == old) return old;
    if (top && (!ui->windows.node(top) || ui->windows.node(top)->isChild())) return 0;
    // A pop-up menu or list never takes activation from the window that opened it.
    if (top && (ui->windows.node(top)->exStyle & WS_EX_NOACTIVATE)) return old;
    active_ = top;
    if (old && ui->windows.node(old))
        sendMessage(old, WM_ACTIVATE, makeLong(WA_INACTIVE, 0), static_cast<LPARAM>(top));
    if (focus_ && ui->windows.topLevelOf(focus_) != top) {
        const HWND lost = focus_;
        focus_ = 0;
        if (ui->windows.node(lost)) sendMessage(lost, WM_KILLFOCUS, 0, 0);
    }
    if (top && active_ == top && ui->windows.node(top))
        sendMessage(top, WM_ACTIVATE, makeLong(state, 0), static_cast<LPARAM>(old));
    return old;
}

int16_t InputRouter::keyState(uint32_t vk) const {
    uint8_t s = keys_[vk & 0xFF];
    return static_cast<int16_t>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

bool InputRouter::canTakeFocus(HWND hwnd) {
    UiContext* ui = uiContext();
    for (WindowNode* n = ui->windows.node(hwnd); n; n = n->isChild() ? ui->windows.node(n->parent) : nullptr)
        if (n->destroying) return false;
    return ui->windows.node(hwnd) && ui->windows.isVisibleChain(hwnd) &&
           ui->windows.isEnabledChain(hwnd);
}

HWND InputRouter::focusHeir(HWND going) {
    UiContext* ui = uiContext();
    WindowNode* n = ui->windows.node(going);
    while (n && n->isChild()) {
        if (canTakeFocus(n->parent)) return n->parent;
        n = ui->windows.node(n->parent);
    }
    if (active_ && !ui->windows.isWithin(active_, going) && canTakeFocus(active_)) return active_;
    return 0;
}

void InputRouter::windowGoing(HWND hwnd, Going why) {
    UiContext* ui = uiContext();
    if (capture_ && ui->windows.isWithin(capture_, hwnd)) setCapture(0);
    if (focus_ && ui->windows.isWithin(focus_, hwnd)) setFocus(focusHeir(hwnd));
    if (why != Going::Disabled && active_ == hwnd) {
        // The owner, or else the next visible top-level window, becomes active.
        WindowNode* n = ui->windows.node(hwnd);
        HWND next = n ? n->owner : 0;
        WindowNode* on = next ? ui->windows.node(next) : nullptr;
        if (next && (!on || on->destroying || !(on->style & WS_VISIBLE))) next = 0;
        if (!next)
            for (HWND t : ui->windows.topLevels()) {
                WindowNode* tn = ui->windows.node(t);
                if (t != hwnd && tn && !tn->destroying && (tn->style & WS_VISIBLE) &&
                    !(tn->style & WS_DISABLED)) {
                    next = t;
                    break;
                }
            }
        setActive(next, WA_ACTIVE);
    }
}

}  // namespace plat
