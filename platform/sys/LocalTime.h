#pragma once
// Calendar time in the C library's ctime form, safe from any thread.
#include <cstdint>
#include <string>

#include "platform/Api.h"

namespace plat {

// "Www Mmm dd hh:mm:ss yyyy\n" in local time; empty when t cannot be converted.
PLAT_API std::string ctimeText(int64_t t);

}  // namespace plat
