#pragma once
// The list view in report view: columns in a header child (id 0) with an
// order array, rows with sub-item texts, a small image and item data, or rows
// the owner holds (LVS_OWNERDATA) and gives on LVN_GETDISPINFO; selected and
// focused states with LVN_ITEMCHANGING / LVN_ITEMCHANGED; full-row selection
// and grid lines as extended styles; custom draw before and after each item
// and sub-item; click, double-click and begin-drag notifications; vertical
// scrolling by rows and horizontal by pixels.
//
// Notifications the list sends are first offered to onReflectedNotify, as a
// derived list handles its own notifications.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/ListViewRows.h"

namespace plat {

class Header;
class ImageList;

class PLAT_API ListView : public Control {
public:
    // Moves of this many pixels with the button held start a drag.
    static constexpr int kDragDistance = 4;

    const char* className() const override { return "SYSLISTVIEW32"; }

    const ListViewRows& rows() const { return rows_; }
    int count() const { return rows_.count(); }
    int columnCount() const;
    HWND header() const { return header_; }
    uint32_t extendedStyle() const { return exStyle_; }
    int topIndex() const { return top_; }
    int countPerPage() const;
    int rowHeight() const;
    int scrollX() const { return scrollX_; }
    // The rows' area: the client area below the header less the scroll bars.
    Rect itemArea() const;
    // Rectangles as LVM_GETITEMRECT and LVM_GETSUBITEMRECT give them; false
    // for a row or column that does not exist.
    bool itemRect(int item, int code, Rect& out) const;
    bool subItemRect(int item, int subItem, int code, Rect& out) const;
    LvHitTestInfo hitTest(Point p, bool subItems) const;
    // The sub-item's text: held, or asked of the owner with LVN_GETDISPINFO.
    std::string itemText(int item, int subItem);

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    uint32_t classStyleBits() const override { return CS_DBLCLKS; }

protected:
    int onCreate(const WindowParams& params) override;
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    bool onMouseWheel(uint32_t keys, int32_t delta, Point screen) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onSize(uint32_t kind, int32_t cx, int32_t cy) override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void onFontChanged() override;
    // Paints what an empty list shows in area (the rows' area); nothing here.
    virtual void onPaintEmpty(DeviceContext& dc, const Rect& area);
    // The header object the list creates as its child with id 0.
    virtual Header* newHeader();

    // Vertical by whole rows, dy in pixels; horizontal by dx pixels.
    void scrollBy(int dx, int dy);
    void setTop(int index);
    bool ensureVisible(int item);
    // Selects and focuses one row alone (-1 clears), as a click or a key does.
    void choose(int item);
    bool setItemState(int item, uint32_t state, uint32_t mask);

private:
    int insertItem(const LvItem& in);
    bool getItem(LvItem& io);
    bool setItem(const LvItem& in);
    bool deleteItem(int item);
    bool deleteAll();
    int insertColumn(int index, const LvColumn& in);
    bool getColumn(int index, LvColumn& out) const;
    bool setColumn(int index, const LvColumn& in);
    int nextItem(int start, uint32_t flags) const;
    std::unique_ptr<ImageList> createDragImage(int item, Point* origin);
    LRESULT notifyItem(uint32_t code, int item, int subItem, Point p, uint32_t changed = 0,
                       uint32_t newState = 0, uint32_t oldState = 0);
    LRESULT customDraw(NmLvCustomDraw& cd, uint32_t stage);
    void paintRow(DeviceContext& dc, int item, uint32_t rowAnswer, NmLvCustomDraw& cd);
    void paintCell(DeviceContext& dc, int item, int column, const Rect& cell, ColorRef text,
                   ColorRef back, bool selected);
    void paintGrid(DeviceContext& dc, const Rect& area);
    bool showsSelection() const;
    int columnLeft(int column) const;
    int totalWidth() const;
    void layout();
    void updateScrollBars();
    int imageOf(int item);

    ListViewRows rows_;
    HWND header_ = 0;
    uint32_t exStyle_ = 0;
    ImageList* smallImages_ = nullptr;
    int top_ = 0;
    int scrollX_ = 0;
    bool focused_ = false;
    // The press that may become a drag.
    int pressItem_ = -1;
    Point pressAt_;
    bool pressing_ = false;
    bool dragStarted_ = false;
};

}  // namespace plat
