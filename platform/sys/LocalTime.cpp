#include "platform/sys/LocalTime.h"

#include <time.h>

#include "platform/text/Format.h"

namespace plat {

std::string ctimeText(int64_t t) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t tt = static_cast<time_t>(t);
    tm p{};
    if (!localtime_r(&tt, &p) || p.tm_wday < 0 || p.tm_wday > 6 || p.tm_mon < 0 || p.tm_mon > 11)
        return {};
    // English names whatever the locale, as ctime writes them.
    return format("%s %s %2d %02d:%02d:%02d %d\n", kDays[p.tm_wday], kMonths[p.tm_mon], p.tm_mday,
                  p.tm_hour, p.tm_min, p.tm_sec, p.tm_year + 1900);
}

}  // namespace plat
