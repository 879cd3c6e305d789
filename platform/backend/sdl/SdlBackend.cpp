#include "platform/backend/sdl/SdlBackend.h"

namespace plat {

std::unique_ptr<Backend> createSdlBackend() { return nullptr; }

}  // namespace plat
