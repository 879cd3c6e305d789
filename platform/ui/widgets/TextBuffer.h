#pragma once
// Copying a control's text into a caller's buffer of cap bytes, as the
// get-item messages do: cut to fit, never inside a double-byte character,
// always terminated. Answers the bytes copied.
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"

namespace plat {

inline size_t copyTextToBuffer(std::string_view s, char* buf, int cap) {
    if (!buf || cap <= 0) return 0;
    const size_t room = static_cast<size_t>(cap - 1);
    size_t n = 0;
    while (n < s.size()) {
        const size_t len = text::charLength(s, n);
        if (n + len > room) break;
        n += len;
    }
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return n;
}

}  // namespace plat
