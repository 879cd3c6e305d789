#include "platform/sys/LocalTime.h"

#include <time.h>

#include <atomic>

#include "platform/text/Format.h"

namespace plat {

namespace {

std::atomic<int64_t> g_fixedWallSeconds{-1};

}  // namespace

int64_t wallSeconds() {
    const int64_t fixed = g_fixedWallSeconds.load();
    return fixed >= 0 ? fixed : static_cast<int64_t>(::time(nullptr));
}

void setFixedWallSeconds(int64_t t) {
    g_fixedWallSeconds.store(t < 0 ? -1 : t);
}

bool localTime(int64_t t, std::tm& out) {
    const time_t tt = static_cast<time_t>(t);
    tm p{};
    if (!localtime_r(&tt, &p)) return false;
    out = p;
    return true;
}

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
