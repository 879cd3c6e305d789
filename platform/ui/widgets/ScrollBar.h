#pragma once
// The scroll-bar control, also used as a window's own horizontal and
// vertical scroll bars. It reports every user action as WM_HSCROLL or
// WM_VSCROLL with the scroll code (and the thumb position for the thumb
// codes) to its target: the parent with lParam the bar for the control, the
// owning window with lParam 0 for a window scroll bar. Held arrows and track
// repeat on a window timer.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ScrollModel.h"

namespace plat {

class PLAT_API ScrollBar : public Control {
public:
    static constexpr uint32_t kRepeatDelayMs = 400;
    static constexpr uint32_t kRepeatMs = 50;

    const char* className() const override { return "SCROLLBAR"; }
    const ScrollModel& model() const { return model_; }
    bool isVertical() const { return (style() & SBS_VERT) != 0; }
    // For window scroll bars: the window told, and which of its bars this is.
    void setWindowTarget(HWND target, int bar) {
        target_ = target;
        bar_ = bar;
    }
    ScrollModel::Part pressedPart() const { return pressed_; }

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    void onTimer(uintptr_t id) override;
    void onCaptureChanged(HWND gaining) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    uint32_t dialogCode() const override { return DLGC_WANTARROWS; }

private:
    int length() const;
    int breadth() const;
    int arrow() const;
    int along(Point p) const;
    void send(uint32_t code, int32_t pos = 0);
    void act(ScrollModel::Part part);
    void finish();

    ScrollModel model_;
    HWND target_ = 0;
    int bar_ = 2;  // SB_CTL
    ScrollModel::Part pressed_ = ScrollModel::Part::None;
    bool inside_ = false;
    int dragOffset_ = 0;
    bool arrowsEnabled_ = true;
};

}  // namespace plat
