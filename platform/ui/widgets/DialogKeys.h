#pragma once
// The dialog keyboard: tab and arrow navigation, Enter and Escape, and
// mnemonics, applied to key messages that reach a control of a dialog and
// that the control does not claim through its dialog code.
#include <cstdint>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

// True when the message was taken by the dialog that holds control.
PLAT_API bool dialogKeyHandled(HWND control, UINT msg, WPARAM wp, uint32_t dialogCode);
// The controls of control's group among its siblings (from a WS_GROUP control
// up to the next one), in window order.
PLAT_API std::vector<HWND> dialogGroupOf(HWND control);
// The next (or previous) visible, enabled tab stop after from, wrapping; from
// 0 starts at the beginning. 0 when there is none.
PLAT_API HWND nextTabItem(HWND dialog, HWND from, bool previous);
// The next (or previous) visible, enabled control of from's group, wrapping.
PLAT_API HWND nextGroupItem(HWND dialog, HWND from, bool previous);
// Moves the focus to a control the way the dialog keyboard does: an edit
// field gets its whole text selected.
PLAT_API void focusDialogItem(HWND control);

}  // namespace plat
