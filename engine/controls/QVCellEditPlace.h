#pragma once
// Where an in-place editor stands over a sub-item of a report list, and how
// it tells the list's owner what was edited.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace QVCellEditPlace {

// The rectangle of the sub-item in the list's client coordinates, scrolled
// into view first when it starts outside; its height is extraRows item
// heights plus extraPixels when extraRows is not 0, else the item's height.
plat::Rect cellRect(plat::HWND list, int item, int subItem, int extraRows, int extraPixels);
// The sub-item's text.
std::string cellText(plat::HWND list, int item, int subItem);
// The end-of-label-edit notification to the list's parent; a null text
// reports a cancelled edit, after which nothing changes.
void reportEdit(plat::HWND list, uint32_t editorId, int item, int subItem, const std::string* text);

}  // namespace QVCellEditPlace
