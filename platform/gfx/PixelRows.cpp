#include "platform/gfx/PixelRows.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QV_PIXEL_ROWS_X86 1
#endif

namespace plat {
namespace {

void rgb24Plain(uint32_t* to, const uint8_t* from, int count) {
    for (int i = 0; i < count; ++i, from += 3)
        to[i] = uint32_t{from[2]} << 16 | uint32_t{from[1]} << 8 | from[0];
}

#ifdef QV_PIXEL_ROWS_X86
// Four pixels a step, spread by one byte shuffle; chosen where the processor
// has SSSE3, which every x86-64 one of the last fifteen years has.
__attribute__((target("ssse3"))) void rgb24Shuffled(uint32_t* to, const uint8_t* from,
                                                     int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // Each step reads 16 bytes for its 12: the last pixels are left to the
    // plain loop, so that no read passes the row's end.
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_shuffle_epi8(v, spread));
    }
    rgb24Plain(to + i, from + 3 * i, count - i);
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

void rgb24ToSurfaceRow(uint32_t* to, const uint8_t* from, int count) {
#ifdef QV_PIXEL_ROWS_X86
    if (hasSsse3()) return rgb24Shuffled(to, from, count);
#endif
    rgb24Plain(to, from, count);
}

void rgb32ToSurfaceRow(uint32_t* to, const uint8_t* from, int count) {
    int i = 0;
#ifdef QV_PIXEL_ROWS_X86
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(v, colour));
    }
#endif
    for (; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, from + 4 * i, 4);
        to[i] = v & 0x00FFFFFFu;
    }
}

}  // namespace plat
