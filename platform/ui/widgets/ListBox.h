#pragma once
// The list box: strings with item data, optionally sorted; single, multiple
// and extended selection with an anchor and a caret (focus) item; a top index
// and a vertical scroll bar; LBN_ notifications with LBS_NOTIFY. A combo box
// uses one in a popup as its drop-down list.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"

namespace plat {

class ScrollBar;

class PLAT_API ListBox : public Control {
public:
    const char* className() const override { return "LISTBOX"; }

    int count() const { return static_cast<int>(items_.size()); }
    const std::string& itemText(int index) const;
    bool isSelected(int index) const;
    int curSel() const;
    int caretIndex() const { return caret_; }
    int topIndex() const { return top_; }
    int itemHeight() const;
    int visibleRows() const;
    bool isMultiSelect() const;
    bool hasFocus() const { return focused_; }

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, Point screen) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onSize(uint32_t kind, int32_t cx, int32_t cy) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void onFontChanged() override;

    // The item under a client point, or -1.
    int itemAt(Point p) const;
    // A user's choice of an item: what a click or a key does.
    void choose(int index, bool shift, bool ctrl);
    // The drop-down list of a combo box tells its combo instead of notifying.
    virtual void userChanged();
    Rect listArea() const;
    void setTop(int index);

private:
    struct Item {
        std::string text;
        uintptr_t data = 0;
        bool selected = false;
    };
    int insert(int index, const std::string& text);
    int find(int start, const std::string& text, bool exact) const;
    void ensureVisible(int index);
    void updateScrollBar();
    void selectOnly(int index);
    void selectRange(int from, int to);

    std::vector<Item> items_;
    int caret_ = 0;
    int anchor_ = 0;
    int top_ = 0;
    int itemHeight_ = 0;  // 0: from the font
    bool focused_ = false;
    bool dragging_ = false;
    HWND bar_ = 0;
};

}  // namespace plat
