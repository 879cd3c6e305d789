#pragma once
// The button control: push and default push buttons, check boxes (two and
// three states, manual and automatic), radio buttons (automatic ones check
// themselves and clear the rest of their group), group boxes and owner-drawn
// buttons. Clicks reach the parent as BN_CLICKED.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"

namespace plat {

class PLAT_API Button : public Control {
public:
    const char* className() const override { return "BUTTON"; }

    uint32_t kind() const { return style() & BS_TYPEMASK; }
    uint32_t check() const { return check_; }
    bool isPushed() const { return pushed_; }
    bool hasFocus() const { return focused_; }
    // What a click does, then BN_CLICKED.
    void click();

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonDblClk(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onCaptureChanged(HWND gaining) override;
    uint32_t dialogCode() const override;

private:
    void setPushed(bool on);
    void setCheck(uint32_t state);
    void paintCheckLike(DeviceContext& dc, const Rect& r, bool radio);
    bool isCheckLike() const;
    bool isRadio() const;

    uint32_t check_ = BST_UNCHECKED;
    bool pushed_ = false;
    bool focused_ = false;
    bool tracking_ = false;
    bool spaceDown_ = false;
};

}  // namespace plat
