#pragma once
// What the system is and what its errors say.
#include <cstdint>
#include <string>

#include "platform/Api.h"

namespace plat {

// The calling thread's last system error (errno).
PLAT_API uint32_t lastSystemError();
// The system's text for code, ending with "\n"; empty for a code it does not know.
PLAT_API std::string systemErrorText(uint32_t code);
// The system's name and release ("Linux 6.1.0"); empty when unknown.
PLAT_API std::string systemName();

}  // namespace plat
