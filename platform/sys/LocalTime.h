#pragma once
// Calendar time: the wall clock that save files, traces and random seeds read,
// and its local forms, safe from any thread.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/Api.h"

namespace plat {

// "Www Mmm dd hh:mm:ss yyyy\n" in local time; empty when t cannot be converted.
PLAT_API std::string ctimeText(int64_t t);

// Seconds since 1970 by the wall clock; the fixed value while one is set.
PLAT_API int64_t wallSeconds();
// Fixes wallSeconds() at t (0 or more) so that runs repeat; a negative t lets
// the wall clock run again.
PLAT_API void setFixedWallSeconds(int64_t t);
// The local calendar fields of t; false, out unchanged, when t cannot be converted.
PLAT_API bool localTime(int64_t t, std::tm& out);

}  // namespace plat
