#pragma once
// The process's text clipboard (cp932), shared by every edit field.
// FIXME: not yet joined to the display's clipboard; text copied here stays
// inside the program.
#include <string>

#include "platform/Api.h"

namespace plat {

class PLAT_API Clipboard {
public:
    static void setText(const std::string& text);
    static std::string text();
    static bool hasText();
    static void clear();
};

}  // namespace plat
