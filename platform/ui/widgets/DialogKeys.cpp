#include "platform/ui/widgets/DialogKeys.h"

#include "platform/text/Cp932.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DialogDefs.h"

namespace plat {
namespace {

uint32_t styleOf(HWND h) {
    return static_cast<uint32_t>(getWindowLong(h, GWL_STYLE));
}
bool usable(HWND h) {
    return isWindowVisible(h) && isWindowEnabled(h);
}

HWND dialogOf(HWND control) {
    for (HWND h = getParent(control); h; h = getParent(h))
        if (dynamic_cast<Dialog*>(windowFromHandle(h))) return h;
    return 0;
}

// The mnemonic character of a label ('&x'), upper-cased; 0 when none.
unsigned char mnemonicOf(const std::string& label) {
    for (size_t i = 0; i < label.size(); i += text::charLength(label, i)) {
        if (label[i] != '&' || text::charLength(label, i) != 1 || i + 1 >= label.size()) continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(label[i + 1]);
        return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
    }
    return 0;
}

bool mnemonic(HWND dialog, unsigned char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<unsigned char>(key - 32);
    const std::vector<HWND> items = getChildren(dialog);
    for (size_t i = 0; i < items.size(); ++i) {
        const HWND h = items[i];
        if (!usable(h) || mnemonicOf(getWindowText(h)) != key) continue;
        const uint32_t code = static_cast<uint32_t>(sendMessage(h, WM_GETDLGCODE, 0, 0));
        if (code & DLGC_STATIC) {
            // A label hands the focus to the control that follows it.
            for (size_t j = i + 1; j < items.size(); ++j)
                if (usable(items[j]) && (styleOf(items[j]) & WS_TABSTOP)) {
                    focusDialogItem(items[j]);
                    return true;
                }
            continue;
        }
        if (code & DLGC_BUTTON) {
            setFocus(h);
            sendMessage(h, BM_CLICK, 0, 0);
        } else {
            focusDialogItem(h);
        }
        return true;
    }
    return false;
}

void pressDefault(HWND dialog, HWND focus) {
    uint32_t id = IDOK;
    const uint32_t code =
        focus ? static_cast<uint32_t>(sendMessage(focus, WM_GETDLGCODE, 0, 0)) : 0;
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = getDlgCtrlId(focus);
    } else {
        const LRESULT def = sendMessage(dialog, DM_GETDEFID, 0, 0);
        if (hiWord(static_cast<uintptr_t>(def)) == DC_HASDEFID)
            id = loWord(static_cast<uintptr_t>(def));
    }
    const HWND button = getDlgItem(dialog, id);
    if (button && !isWindowEnabled(button)) return;
    sendMessage(dialog, WM_COMMAND, makeLong(id, BN_CLICKED), static_cast<LPARAM>(button));
}

}  // namespace

std::vector<HWND> dialogGroupOf(HWND control) {
    const HWND parent = getParent(control);
    const std::vector<HWND> items = parent ? getChildren(parent) : std::vector<HWND>{};
    std::vector<HWND> group;
    bool found = false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && (styleOf(items[i]) & WS_GROUP)) {
            if (found) break;
            group.clear();
        }
        group.push_back(items[i]);
        if (items[i] == control) found = true;
    }
    return found ? group : std::vector<HWND>{};
}

HWND nextTabItem(HWND dialog, HWND from, bool previous) {
    std::vector<HWND> items = getChildren(dialog);
    if (items.empty()) return 0;
    const size_t n = items.size();
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (items[i] == from) at = i;
    for (size_t step = 1; step <= n; ++step) {
        size_t i;
        if (at == n)
            i = previous ? n - step : step - 1;
        else
            i = previous ? (at + n - step) % n : (at + step) % n;
        if (usable(items[i]) && (styleOf(items[i]) & WS_TABSTOP)) return items[i];
    }
    return 0;
}

HWND nextGroupItem(HWND, HWND from, bool previous) {
    std::vector<HWND> group = dialogGroupOf(from);
    const size_t n = group.size();
    size_t at = 0;
    for (size_t i = 0; i < n; ++i)
        if (group[i] == from) at = i;
    for (size_t step = 1; step < n; ++step) {
        const size_t i = previous ? (at + n - step) % n : (at + step) % n;
        if (usable(group[i]) && !(sendMessage(group[i], WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
            return group[i];
    }
    return 0;
}

void focusDialogItem(HWND control) {
    if (!control) return;
    setFocus(control);
    if (sendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        sendMessage(control, EM_SETSEL, 0, -1);
}

bool dialogKeyHandled(HWND focus, UINT msg, WPARAM wp, uint32_t code) {
    const HWND dialog = dialogOf(focus);
    if (!dialog) return false;
    // A control's own parts (a combo box's edit field) navigate as the control.
    HWND control = focus;
    while (getParent(control) != dialog) control = getParent(control);
    if (code & DLGC_WANTALLKEYS) return false;
    const bool shift = (getKeyState(VK_SHIFT) & 0x8000) != 0;
    if (msg == WM_CHAR) {
        // The characters of keys the dialog took on key down type nothing.
        if (wp == '\t' || wp == '\r' || wp == 0x1B) return !(wp == '\t' && (code & DLGC_WANTTAB));
        if (code & DLGC_WANTCHARS) return false;
        return mnemonic(dialog, static_cast<unsigned char>(wp));
    }
    if (msg == WM_SYSCHAR) return mnemonic(dialog, static_cast<unsigned char>(wp));
    if (msg == WM_SYSKEYDOWN) {
        const bool letter = (wp >= 'A' && wp <= 'Z') || (wp >= '0' && wp <= '9');
        return letter && mnemonic(dialog, static_cast<unsigned char>(wp));
    }
    switch (wp) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            focusDialogItem(nextTabItem(dialog, control, shift));
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            const HWND next = nextGroupItem(dialog, control, wp == VK_LEFT || wp == VK_UP);
            if (!next) return true;
            focusDialogItem(next);
            const uint32_t kind = styleOf(next) & BS_TYPEMASK;
            if ((sendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
                kind == BS_AUTORADIOBUTTON)
                sendMessage(next, BM_CLICK, 0, 0);
            return true;
        }
        case VK_RETURN:
            pressDefault(dialog, control);
            return true;
        case VK_ESCAPE: {
            const HWND cancel = getDlgItem(dialog, IDCANCEL);
            if (cancel && !isWindowEnabled(cancel)) return true;
            sendMessage(dialog, WM_COMMAND, makeLong(IDCANCEL, BN_CLICKED),
                        static_cast<LPARAM>(cancel));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace plat
