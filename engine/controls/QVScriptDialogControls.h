#pragma once
// How the script dialog puts a value into a control and reads the control's
// text back, by the control's class: combo and list boxes offer a list
// value's choices, check boxes answer their check state.
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace QVScriptDialogControls {

// items[0] is the current choice, items[1...] the choices offered. Controls
// of other classes are left alone.
void showList(plat::HWND control, const std::vector<std::string>& items);
// The control's text as the variable receives it.
std::string readText(plat::HWND control);

}  // namespace QVScriptDialogControls
