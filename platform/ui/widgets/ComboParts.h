#pragma once
// The two parts of a combo box: its edit field and its list (a child for a
// simple combo box, a popup for the drop-down kinds). Both hand what they
// see to the combo box that owns them.
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/Edit.h"
#include "platform/ui/widgets/ListBox.h"

namespace plat {

class ComboEdit : public Edit {
public:
    explicit ComboEdit(HWND combo) : combo_(combo) {}

protected:
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onKillFocus(HWND gaining) override;
    uint32_t dialogCode() const override;

private:
    ComboBox* combo() const;
    HWND combo_;
};

class ComboList : public ListBox {
public:
    explicit ComboList(HWND combo) : combo_(combo) {}
    // Popup lists track the pointer while they hold the capture.
    void startTracking();
    bool tracking() const { return tracking_; }
    void stopTracking() { tracking_ = false; }

protected:
    void userChanged() override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onLButtonUp(uint32_t keys, Point p) override;
    void onMouseMove(uint32_t keys, Point p) override;
    void onCaptureChanged(HWND gaining) override;
    void onKillFocus(HWND gaining) override;
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    ComboBox* combo() const;
    HWND combo_;
    bool tracking_ = false;
    bool pressedInside_ = false;
};

}  // namespace plat
