#pragma once
// A 32-bit pixel buffer: each pixel is 0x00RRGGBB, rows top-down, the first
// on a 64-byte boundary. Top-level windows paint into one of these and the
// backend presents it.
#include <cstddef>
#include <cstdint>

#include "platform/Api.h"
#include "platform/gfx/PixelMemory.h"
#include "platform/ui/Types.h"

namespace plat {

class PLAT_API Surface {
public:
    Surface() = default;
    Surface(int32_t width, int32_t height, uint32_t fill = 0);
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    // A surface moved from is empty.
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;

    // Sizes below 0 count as 0; contents are lost.
    void resize(int32_t width, int32_t height, uint32_t fill = 0);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }

    // Out-of-range reads answer 0 and writes are ignored.
    uint32_t pixel(int32_t x, int32_t y) const;
    void setPixel(int32_t x, int32_t y, uint32_t value);
    void fill(const Rect& r, uint32_t value);
    uint32_t* row(int32_t y) {
        return pixels_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    const uint32_t* row(int32_t y) const {
        return pixels_.get() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    // Rows follow one another without padding: width() words apart.
    const uint32_t* data() const { return pixels_.get(); }

private:
    size_t count() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_); }
    int32_t width_ = 0;
    int32_t height_ = 0;
    PixelBlock<uint32_t> pixels_;
};

}  // namespace plat
