#pragma once
// Character classes of wide text, the same in every locale: the letters cp932
// holds (ASCII, full-width Latin, Greek, Cyrillic) fold case; digits are 0-9.
#include "platform/Api.h"

namespace plat::text {

PLAT_API wchar_t toUpperWide(wchar_t c);
PLAT_API wchar_t toLowerWide(wchar_t c);
PLAT_API bool isDigitWide(wchar_t c);

}  // namespace plat::text
