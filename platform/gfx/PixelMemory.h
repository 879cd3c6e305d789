#pragma once
// Memory for pixels starts on a 64-byte boundary. Whole-row copies out of it
// (a blit, the present's upload) run several times slower on some processors
// when the source sits a few bytes off that boundary, as malloc leaves it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace plat {

inline constexpr size_t kPixelAlignment = 64;

struct PixelFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using PixelBlock = std::unique_ptr<T[], PixelFree>;

// Zero-filled room for count items; null when count is 0 or memory is short.
template <typename T>
PixelBlock<T> allocatePixels(size_t count) {
    if (count == 0 || count > (SIZE_MAX - kPixelAlignment) / sizeof(T)) return nullptr;
    const size_t bytes = (count * sizeof(T) + kPixelAlignment - 1) & ~(kPixelAlignment - 1);
    void* p = std::aligned_alloc(kPixelAlignment, bytes);
    if (p) std::memset(p, 0, bytes);
    return PixelBlock<T>(static_cast<T*>(p));
}

}  // namespace plat
