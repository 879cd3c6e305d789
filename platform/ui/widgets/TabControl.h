#pragma once
// The tab control: one row of tabs with text and item data above a raised
// display area; a click or an arrow key selects a tab after asking the parent
// with TCN_SELCHANGING, then tells it with TCN_SELCHANGE.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/TabControlDefs.h"

namespace plat {

class PLAT_API TabControl : public Control {
public:
    // A selected tab stands this much taller and wider than the others.
    static constexpr int kRaise = 2;

    const char* className() const override { return "SYSTABCONTROL32"; }

    int count() const { return static_cast<int>(items_.size()); }
    int curSel() const { return sel_; }
    int tabHeight() const;
    // A tab's rectangle in client coordinates; empty when absent.
    Rect itemRect(int index) const;
    // Display area for a window rectangle (toDisplay), or the other way.
    Rect adjustRect(const Rect& r, bool toWindow) const;
    int hitTest(Point p) const;

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS; }

private:
    struct Item {
        std::string text;
        intptr_t data = 0;
    };
    int tabWidth(int index) const;
    // A user's choice: asks, selects, tells.
    void choose(int index);

    std::vector<Item> items_;
    int sel_ = -1;
    bool focused_ = false;
};

}  // namespace plat
