#pragma once
// The header of the program's own list views: owner-drawn items in white on
// black in the list's font, and black behind and after the items.
#include <string>

#include "platform/ui/widgets/Header.h"

class QVListHeaderCtrl : public plat::Header {
public:
    // Items keep at most this many characters of text when drawn.
    static constexpr int kMaxText = 64;

protected:
    bool drawOwnerItem(plat::DrawItemStruct& dis) override;
    // The label of item index in rect.
    virtual void drawItemLabel(plat::DeviceContext& dc, const plat::Rect& rect, int index);
    void drawItemText(plat::DeviceContext& dc, const plat::Rect& rect, const std::string& text,
                      int format);
    void onPaint(plat::PaintContext& pc) override;
    bool onEraseBackground(plat::PaintContext& pc) override;
};
