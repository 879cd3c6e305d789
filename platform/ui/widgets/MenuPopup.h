#pragma once
// The window of an open pop-up menu: a top-level popup that may reach past
// its frame, with the hot item under the pointer or moved by the keys. It
// holds the mouse capture while open and hands presses outside itself to the
// menu bar that opened it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/widgets/Menu.h"

namespace plat {

class MenuBar;

class MenuPopup : public Window {
public:
    static constexpr int kBorder = 3;
    static constexpr int kCheckArea = 20;
    static constexpr int kSeparatorHeight = 9;

    explicit MenuPopup(HWND bar) : bar_(bar) {}
    bool open(std::shared_ptr<Menu> menu, Point screen, HWND owner);
    const std::shared_ptr<Menu>& menu() const { return menu_; }
    int hot() const { return hot_; }
    void setHot(int index);
    // The next item that is no separator, wrapping.
    void moveHot(int direction);
    int itemAt(Point client) const;
    Rect itemRect(int index) const;
    // The item whose mnemonic is the character, or -1.
    int mnemonicItem(unsigned char c) const;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    void onCaptureChanged(HWND gaining) override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    MenuBar* bar() const;
    int itemHeight(const MenuItem& item) const;
    Size measure() const;

    HWND bar_;
    std::shared_ptr<Menu> menu_;
    int hot_ = -1;
};

}  // namespace plat
