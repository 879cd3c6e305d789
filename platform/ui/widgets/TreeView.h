#pragma once
// The tree view: items with text and item data under a parent, added first
// or last; expanding and collapsing with the button box or the keyboard;
// lines between siblings and to their parent; one selected item; vertical
// scrolling by rows.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/TreeViewDefs.h"

namespace plat {

class PLAT_API TreeView : public Control {
public:
    static constexpr int kIndent = 19;

    const char* className() const override { return "SYSTREEVIEW32"; }

    int count() const { return static_cast<int>(items_.size()); }
    TreeItem selection() const { return selected_; }
    bool isExpanded(TreeItem item) const;
    const std::string& text(TreeItem item) const;
    // The shown items, top to bottom, from the first row on.
    std::vector<TreeItem> visibleItems() const;
    int topRow() const { return top_; }
    int rowHeight() const;
    // The row of an item among the shown ones, -1 inside a collapsed parent.
    int rowOf(TreeItem item) const;
    TvHitTestInfo hitTest(Point p) const;

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, Point screen) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onSize(uint32_t kind, int32_t cx, int32_t cy) override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    uint32_t classStyleBits() const override { return CS_DBLCLKS; }

private:
    struct Node {
        std::string text;
        intptr_t data = 0;
        TreeItem parent = 0;  // 0 at the root
        std::vector<TreeItem> children;
        bool expanded = false;
    };
    TreeItem insert(const TvInsertStruct& in);
    bool erase(TreeItem item);
    bool expand(TreeItem item, uint32_t action);
    bool select(TreeItem item);
    TreeItem next(TreeItem item, uint32_t how) const;
    std::vector<TreeItem>& siblings(TreeItem parent);
    const std::vector<TreeItem>* siblingsOf(TreeItem item) const;
    int depth(TreeItem item) const;
    // Left edge of an item's label; its button sits in the indent before it.
    int labelLeft(TreeItem item) const;
    Rect labelRect(TreeItem item, int row) const;
    bool rootLines() const;
    void setTop(int row);
    void ensureVisible(TreeItem item);
    int pageRows() const;
    void updateScrollBar();
    void paintLines(DeviceContext& dc, TreeItem item, int row);

    std::map<TreeItem, Node> items_;
    std::vector<TreeItem> roots_;
    TreeItem nextHandle_ = 1;
    TreeItem selected_ = 0;
    int top_ = 0;
    bool focused_ = false;
};

}  // namespace plat
