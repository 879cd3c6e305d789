#pragma once
// Compares the presented pixels of a top-level window with the reference
// screenshot of that name under data/widgets; QV_UPDATE_REFERENCE_IMAGES=1
// writes the reference instead.
#include <string>

#include "platform/ui/Types.h"

namespace plat::test {

void expectMatchesReference(HWND top, const std::string& name);

}  // namespace plat::test
