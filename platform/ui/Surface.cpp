#include "platform/ui/Surface.h"

#include <algorithm>
#include <new>
#include <utility>

namespace plat {

Surface::Surface(int32_t width, int32_t height, uint32_t fill) {
    resize(width, height, fill);
}

Surface::Surface(const Surface& other) {
    *this = other;
}

Surface& Surface::operator=(const Surface& other) {
    if (this == &other) return *this;
    resize(other.width_, other.height_);
    if (count() > 0) std::copy(other.data(), other.data() + count(), pixels_.get());
    return *this;
}

Surface::Surface(Surface&& other) noexcept {
    *this = std::move(other);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this == &other) return *this;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    return *this;
}

void Surface::resize(int32_t width, int32_t height, uint32_t fill) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.reset();
    if (count() == 0) return;
    pixels_ = allocatePixels<uint32_t>(count());
    // As a vector's growth would: a window's surface is no place to fail quietly.
    if (!pixels_) throw std::bad_alloc();
    if (fill != 0) std::fill(pixels_.get(), pixels_.get() + count(), fill);
}

uint32_t Surface::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return row(y)[x];
}

void Surface::setPixel(int32_t x, int32_t y, uint32_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = value;
}

void Surface::fill(const Rect& r, uint32_t value) {
    Rect c = r.intersect(bounds());
    for (int32_t y = c.top; y < c.bottom; ++y) {
        uint32_t* p = row(y);
        for (int32_t x = c.left; x < c.right; ++x) p[x] = value;
    }
}

}  // namespace plat
