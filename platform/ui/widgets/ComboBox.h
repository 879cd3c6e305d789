#pragma once
// The combo box: simple (edit field over a list), drop-down (edit field and
// a list that drops) and drop-down list (a selection field and a list that
// drops). The dropped list is a popup window of its own, so it may reach past
// the parent's rectangle; while it is open it holds the mouse capture and the
// combo box keeps the keyboard focus. The height a template gives a drop-down
// combo box is the height with the list dropped.
#include <cstdint>
#include <string>

#include "platform/Api.h"
#include "platform/ui/widgets/Control.h"

namespace plat {

class ComboEdit;
class ComboList;

class PLAT_API ComboBox : public Control {
public:
    static constexpr uint32_t kEditId = 1001;
    static constexpr uint32_t kListId = 1000;

    const char* className() const override { return "COMBOBOX"; }
    // CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST (no type bits count as simple).
    uint32_t kind() const;
    bool isDropped() const { return dropped_; }
    int curSel() const { return sel_; }
    HWND editWindow() const { return edit_; }
    HWND listWindow() const { return list_; }
    // Height of the selection field.
    int fieldHeight() const;
    void showDropDown(bool show);

    LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    int onCreate(const WindowParams& params) override;
    void onDestroy() override;
    void onPaint(PaintContext& pc) override;
    bool onEraseBackground(PaintContext& pc) override;
    void onLButtonDown(uint32_t keys, Point p) override;
    void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;
    void onChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;
    void onSetFocus(HWND lost) override;
    void onKillFocus(HWND gaining) override;
    void onSize(uint32_t kind, int32_t cx, int32_t cy) override;
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override;
    uint32_t dialogCode() const override;
    void onFontChanged() override;
    // The focus left the combo box and all its parts.
    virtual void onFocusLeft() {}

private:
    friend class ComboEdit;
    friend class ComboList;
    // Keys the edit field hands on; true when taken.
    bool comboKey(uint32_t vk);
    // The list's highlight moved (final: a click or Enter chose it).
    void listChose(bool final);
    void closeUp(bool accept);
    void partLostFocus(HWND gaining);
    void setSelection(int index, bool notify);
    void syncText();
    void layout();
    LRESULT toList(UINT msg, WPARAM wp, LPARAM lp);
    Rect buttonRect() const;

    HWND edit_ = 0;
    HWND list_ = 0;
    int sel_ = -1;
    bool dropped_ = false;
    bool focused_ = false;
    int droppedHeight_ = 0;
    bool inLayout_ = false;
    std::string synced_;  // the text last written to the window
};

}  // namespace plat
