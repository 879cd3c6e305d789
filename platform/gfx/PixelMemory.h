#pragma once
// Memory for pixels starts on a 64-byte boundary. Whole-row copies out of it
// (a blit, the present's upload) run several times slower on some processors
// when the source sits a few bytes off that boundary, as malloc leaves it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace plat {

inline constexpr size_t kPixelAlignment = 64;

// Zero-filled room for bytes, on the boundary; null when bytes is 0 or memory
// is short. It is calloc's, whose fresh pages come zeroed without a pass over
// them, moved up to the boundary: the block's own address is kept in the word
// before the pixels.
inline void* allocatePixelBytes(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kPixelAlignment) return nullptr;
    void* block = std::calloc(bytes + kPixelAlignment, 1);
    if (!block) return nullptr;
    // malloc's own alignment (16) leaves room for the word below the pixels.
    const uintptr_t at =
        (reinterpret_cast<uintptr_t>(block) + kPixelAlignment) & ~uintptr_t{kPixelAlignment - 1};
    reinterpret_cast<void**>(at)[-1] = block;
    return reinterpret_cast<void*>(at);
}

inline void freePixelBytes(void* pixels) {
    if (pixels) std::free(static_cast<void**>(pixels)[-1]);
}

struct PixelFree {
    void operator()(void* p) const { freePixelBytes(p); }
};
template <typename T>
using PixelBlock = std::unique_ptr<T[], PixelFree>;

template <typename T>
PixelBlock<T> allocatePixels(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) return nullptr;
    return PixelBlock<T>(static_cast<T*>(allocatePixelBytes(count * sizeof(T))));
}

}  // namespace plat
