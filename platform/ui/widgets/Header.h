#pragma once
// The header control: a row of column items with width, text, format and
// item data, shown in an order array of its own; owner-drawn items go to the
// parent as WM_DRAWITEM; dividers are dragged to change widths, with the
// begin, track and end notifications; HDS_BUTTONS items are pressed and
// report clicks. A report list view keeps one as its child with id 0.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/HeaderDefs.h"

namespace plat {

class PLAT_API Header : public Control {
public:
    // How far either side of an item's right edge a press grabs its divider.
    static constexpr int kDividerGrip = 4;

    const char* className() const override { return "SYSHEADER32"; }

    int count() const { return static_cast<int>(items_.size()); }
    int width(int index) const;
    const std::string& text(int index) const;
    int format(int index) const;
    // Item indices by display position.
    const std::vector<int>& order() const { return order_; }
    // The rectangle of an item in client coordinates; empty when absent.
    Rect itemRect(int index) const;
    // The height that shows one line of text in the control's font.
    int preferredHeight() const;
    HdHitTestInfo hitTest(Point p) const;
    // The draw-text alignment of an item format's justification.
    static uint32_t textAlignment(int format);
    // The item whose divider is being dragged, or -1.
    int trackingItem() const { return tracking_; }

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    void onCaptureChanged(HWND gaining) override;
    // An owner-drawn item drawn by the control itself, as a derived header
    // draws what its parent would; false sends WM_DRAWITEM to the parent.
    virtual bool drawOwnerItem(DrawItemStruct&) { return false; }

private:
    struct Item {
        int width = 0;
        std::string text;
        int format = HDF_LEFT | HDF_STRING;
        intptr_t data = 0;
    };
    int insertItem(int index, const HdItem& in);
    bool deleteItem(int index);
    bool getItem(int index, HdItem& out) const;
    bool setItem(int index, const HdItem& in);
    bool setOrder(const int* order, int n);
    int position(int index) const;
    LRESULT notify(uint32_t code, int item, HdItem* pitem);
    void paintItem(DeviceContext& dc, int index, const Rect& r);

    std::vector<Item> items_;
    std::vector<int> order_;
    int tracking_ = -1;
    int trackOffset_ = 0;  // press x less the tracked item's right edge
    int pressed_ = -1;
    bool pressedDown_ = false;
};

}  // namespace plat
