#pragma once
// The menu bar of a top-level frame: its pop-up titles in a band along the
// frame's top, pop-ups that open by click, by Alt and the mnemonic or by
// F10, Alt alone selecting the first title, keyboard movement while a menu
// is open, accelerators, and the command
// (WM_COMMAND, id in the low word; 1 in the high word for an accelerator)
// posted to the frame once the menu has closed.
//
// FIXME: the window layer has no non-client area yet, so the band is a child
// window over the top kBandHeight rows of the frame: a frame with a menu is
// made frameRectFor(client) large and places its client children
// kBandHeight lower. Key presses for any window of the frame pass through
// translateKey before they reach that window.
#include <cstdint>
#include <memory>

#include "platform/Api.h"
#include "platform/ui/widgets/Accelerators.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/Menu.h"

namespace plat {

class MenuPopup;

class PLAT_API MenuBar : public Control {
public:
    static constexpr int kBandHeight = 20;

    MenuBar();
    ~MenuBar() override;

    // Gives the frame a menu bar (replacing the menu when it has one);
    // the bar belongs to its window.
    static MenuBar* attach(HWND frame, std::shared_ptr<Menu> menu,
                           AcceleratorTable accelerators = {});
    static MenuBar* of(HWND frame);
    // The frame rectangle that leaves client below the band.
    static Rect frameRectFor(const Rect& client);
    // Accelerators, Alt with a mnemonic and F10 for any window of a frame
    // with a bar; true when the key was taken.
    static bool translateKey(HWND from, UINT msg, WPARAM wp);

    const char* className() const override { return "#32768"; }
    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu);
    void setAccelerators(AcceleratorTable table) { accelerators_ = std::move(table); }
    // Repaints the band after its items changed.
    void redraw() { invalidate(); }

    int openIndex() const { return open_; }
    HWND popupWindow() const;
    Rect itemRect(int index) const;
    // Opens the pop-up of a bar item; by keyboard its first item is hot.
    void openPopup(int index, bool byKeyboard);
    // Selects a bar item without opening its pop-up, as Alt alone does.
    void selectItem(int index);
    void closeMenu();

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;
    void onKillFocus(HWND gaining) override;
    void onDestroy() override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    uint32_t dialogCode() const override { return DLGC_WANTALLKEYS; }

private:
    friend class MenuPopup;
    // Pointer actions of the open pop-up that fell outside it (screen points).
    void outsidePress(Point screen);
    void outsideMove(Point screen);
    void choose(int item);
    // Opens the bar item's pop-up, or chooses it when it has none.
    void chooseBarItem(int index, bool byKeyboard);
    int barItemAt(Point client) const;
    int barMnemonic(unsigned char c) const;

    std::shared_ptr<Menu> menu_;
    AcceleratorTable accelerators_;
    std::unique_ptr<MenuPopup> popup_;
    int open_ = -1;
    HWND restoreFocus_ = 0;
    bool altClosed_ = false;  // Alt closed the menu; its release is taken
};

}  // namespace plat
