#pragma once
// The scripted game pad of the headless backend: tests attach devices at ids,
// set what they read, and detach them. Safe from any thread.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/GamePad.h"

namespace plat::headless {

PLAT_API void padAttach(uint32_t id, const PadCaps& caps);
PLAT_API void padSet(uint32_t id, const PadReading& reading);
PLAT_API void padDetach(uint32_t id);
// Detaches every device.
PLAT_API void padReset();
// The pad source reading the scripted devices.
PLAT_API PadSource& padSource();

}  // namespace plat::headless
