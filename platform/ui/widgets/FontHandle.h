#pragma once
// Fonts travel through WM_SETFONT and WM_GETFONT as handles, as on the
// desktop. A handle names a font while someone still holds it; a stale or
// made-up handle yields no font instead of a dangling pointer.
#include <memory>

#include "platform/Api.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Types.h"

namespace plat {

using HFONT = WPARAM;

PLAT_API HFONT fontHandle(const std::shared_ptr<Font>& font);
PLAT_API std::shared_ptr<Font> fontFromHandle(HFONT handle);
// The font controls use until they are given one (the desktop's GUI font).
PLAT_API std::shared_ptr<Font> defaultGuiFont();

}  // namespace plat
