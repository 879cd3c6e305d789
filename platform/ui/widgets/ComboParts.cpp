#include "platform/ui/widgets/ComboParts.h"

#include "platform/ui/WindowApi.h"

namespace plat {

ComboBox* ComboEdit::combo() const {
    return dynamic_cast<ComboBox*>(windowFromHandle(combo_));
}

void ComboEdit::onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    if (ComboBox* c = combo(); c && c->comboKey(vk)) return;
    Edit::onKeyDown(vk, repeat, flags);
}

void ComboEdit::onKillFocus(HWND gaining) {
    Edit::onKillFocus(gaining);
    if (ComboBox* c = combo()) c->partLostFocus(gaining);
}

uint32_t ComboEdit::dialogCode() const {
    uint32_t code = Edit::dialogCode();
    if (ComboBox* c = combo(); c && c->isDropped()) code |= DLGC_WANTALLKEYS;
    return code;
}

ComboBox* ComboList::combo() const {
    return dynamic_cast<ComboBox*>(windowFromHandle(combo_));
}

void ComboList::userChanged() {
    if (ComboBox* c = combo()) c->listChose(false);
}

void ComboList::startTracking() {
    tracking_ = true;
    pressedInside_ = false;
    setCapture(handle());
}

void ComboList::onLButtonDown(uint32_t keys, Point p) {
    if (!tracking_) {
        ListBox::onLButtonDown(keys, p);
        return;
    }
    if (!clientRect().contains(p)) {
        // A press outside the dropped list closes it, keeping the old choice.
        if (ComboBox* c = combo()) c->closeUp(false);
        return;
    }
    pressedInside_ = true;
    const int i = itemAt(p);
    if (i >= 0) choose(i, false, false);
}

void ComboList::onMouseMove(uint32_t keys, Point p) {
    if (!tracking_) {
        ListBox::onMouseMove(keys, p);
        return;
    }
    const int i = itemAt(p);
    if (i >= 0 && i != curSel()) choose(i, false, false);
}

void ComboList::onLButtonUp(uint32_t keys, Point p) {
    if (!tracking_) {
        ListBox::onLButtonUp(keys, p);
        return;
    }
    if (!clientRect().contains(p) || itemAt(p) < 0) return;
    if (ComboBox* c = combo()) c->closeUp(true);
}

void ComboList::onCaptureChanged(HWND gaining) {
    if (tracking_ && gaining != handle()) {
        tracking_ = false;
        if (ComboBox* c = combo(); c && c->isDropped()) c->closeUp(false);
    }
    ListBox::onCaptureChanged(gaining);
}

void ComboList::onKillFocus(HWND gaining) {
    ListBox::onKillFocus(gaining);
    if (ComboBox* c = combo()) c->partLostFocus(gaining);
}

LRESULT ComboList::onMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
    // The popup never takes the activation from the dialog.
    if (msg == WM_MOUSEACTIVATE) {
        handled = true;
        return 3;  // MA_NOACTIVATE
    }
    return 0;
}

}  // namespace plat
