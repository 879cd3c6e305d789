#include "platform/sys/SysInfo.h"

#include <sys/utsname.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/text/Cp932.h"

namespace plat {

uint32_t lastSystemError() { return static_cast<uint32_t>(errno); }

std::string systemErrorText(uint32_t code) {
    if (code > static_cast<uint32_t>(INT_MAX)) return {};
    char buf[256];
    // The GNU form answers a pointer that may or may not be buf.
    const char* text = strerror_r(static_cast<int>(code), buf, sizeof buf);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text::fromUtf8(text) + "\n";
}

std::string systemName() {
    utsname u{};
    if (uname(&u) != 0) return {};
    return text::fromUtf8(std::string(u.sysname) + " " + u.release);
}

}  // namespace plat
