#pragma once
// The static control: text (left, centred, right, with or without word
// wrap), filled rectangles, frames and etched lines. Without SS_NOTIFY it is
// transparent to the mouse, as on the desktop.
#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"

namespace plat {

class PLAT_API Static : public Control {
public:
    const char* className() const override { return "STATIC"; }
    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    uint32_t dialogCode() const override { return DLGC_STATIC; }
};

}  // namespace plat
