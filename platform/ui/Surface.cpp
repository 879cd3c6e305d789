#include "platform/ui/Surface.h"

namespace plat {

Surface::Surface(int32_t width, int32_t height, uint32_t fill) {
    resize(width, height, fill);
}

void Surface::resize(int32_t width, int32_t height, uint32_t fill) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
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
