#pragma once
// The backend on SDL2: one real window per top-level window, input turned
// into our own records at this edge. No SDL type leaves this folder.
#include <memory>

#include "platform/ui/Backend.h"

namespace plat {

// Null when SDL's video cannot start (no display).
std::unique_ptr<Backend> createSdlBackend();

}  // namespace plat
