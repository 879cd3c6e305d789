#pragma once
// Reads a platform PCM source as the mixer does: up to limit bytes in blocks,
// then again from the start after a rewind.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/PcmSource.h"

inline void drainPcmSource(plat::PcmSource& source, size_t limit) {
    static uint8_t buffer[4096];
    const size_t frame = source.format().blockAlign ? source.format().blockAlign : 1;
    for (int pass = 0; pass < 2; ++pass) {
        size_t total = 0;
        while (total < limit) {
            const size_t n = source.read(buffer, sizeof buffer);
            if (n == 0) break;
            // Whole frames, never more than asked.
            if (n > sizeof buffer || n % frame != 0) std::abort();
            total += n;
        }
        if (!source.rewind()) break;
    }
}
