#pragma once
// Turns input records into window messages: hit testing through the tree,
// mouse capture, double clicks for classes that ask for them, keyboard focus,
// activation of top-level windows and the key state table.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/InputEvent.h"
#include "platform/ui/Types.h"

namespace plat {

class InputRouter {
public:
    // Double clicks: a second press within this time and distance of the first.
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr int32_t kDoubleClickSlop = 2;

    void handle(const InputEvent& e);

    // Sees every key press before the window with the focus does, and the
    // release of an Alt pressed alone (WM_SYSKEYUP, VK_MENU): the menu bar's
    // accelerators, Alt with a mnemonic, F10 and Alt; true takes the key.
    using KeyFilter = std::function<bool(HWND target, UINT msg, WPARAM vk)>;
    static void setKeyFilter(KeyFilter filter);

    HWND focus() const { return focus_; }
    HWND setFocus(HWND hwnd);
    HWND capture() const { return capture_; }
    HWND setCapture(HWND hwnd);
    bool releaseCapture();
    HWND active() const { return active_; }
    HWND setActive(HWND top, uint32_t state);
    int16_t keyState(uint32_t vk) const;

    enum class Going { Destroyed, Hidden, Disabled };
    // A window (with its subtree) is being destroyed, hidden or disabled: it
    // gives up capture, and the focus to its nearest ancestor that can take
    // it, else to the active window; a destroyed or hidden top-level window
    // also its activation, to its owner or else the next one that can take it.
    void windowGoing(HWND hwnd, Going why);

private:
    void mouse(const InputEvent& e);
    void key(const InputEvent& e);
    void text(const InputEvent& e);
    uint32_t mouseKeys(uint32_t modifiers) const;
    HWND keyTarget(HWND top);
    // Alive, not being destroyed, shown and enabled with all its ancestors.
    bool canTakeFocus(HWND hwnd);
    // Where the focus goes when going (which holds it) goes.
    HWND focusHeir(HWND going);

    HWND focus_ = 0;
    HWND capture_ = 0;
    HWND active_ = 0;
    uint32_t buttons_ = 0;             // MK_ bits of the buttons held
    bool altAlone_ = false;            // Alt is held and nothing else was pressed since
    std::array<uint8_t, 256> keys_{};  // bit 0x80 down, bit 1 toggled

    struct LastPress {
        HWND hwnd = 0;
        MouseButton button = MouseButton::Left;
        uint32_t time = 0;
        Point pos;
        bool valid = false;
    } last_;
};

}  // namespace plat
