#include "platform/ui/PaintContext.h"

#include <utility>

namespace plat {

PaintContext::PaintContext(Surface* surface, Point origin, Region clip)
    : surface_(surface), origin_(origin), clip_(std::move(clip)) {
    if (surface_) clip_.intersect(surface_->bounds());
}

Rect PaintContext::clipBox() const {
    return clip_.bounds().offset(-origin_.x, -origin_.y);
}

bool PaintContext::isVisible(Point p) const {
    return clip_.contains({p.x + origin_.x, p.y + origin_.y});
}

void PaintContext::fillRect(const Rect& r, uint32_t pixel) {
    if (!surface_) return;
    Rect dev = r.offset(origin_.x, origin_.y);
    for (const Rect& c : clip_.rects()) surface_->fill(dev.intersect(c), pixel);
}

void PaintContext::setPixel(int32_t x, int32_t y, uint32_t pixel) {
    if (surface_ && isVisible({x, y})) surface_->setPixel(x + origin_.x, y + origin_.y, pixel);
}

uint32_t PaintContext::pixel(int32_t x, int32_t y) const {
    return surface_ ? surface_->pixel(x + origin_.x, y + origin_.y) : 0;
}

void PaintContext::copyFrom(const Surface& src, const Rect& srcRect, Point dest) {
    if (!surface_) return;
    Rect s = srcRect.intersect(src.bounds());
    if (s.isEmpty()) return;
    // Destination rectangle on the surface for the part of srcRect that exists.
    int32_t dx = dest.x + origin_.x + (s.left - srcRect.left);
    int32_t dy = dest.y + origin_.y + (s.top - srcRect.top);
    Rect dev{dx, dy, dx + s.width(), dy + s.height()};
    for (const Rect& c : clip_.rects()) {
        Rect d = dev.intersect(c);
        for (int32_t y = d.top; y < d.bottom; ++y) {
            const uint32_t* from = src.row(s.top + (y - dy)) + s.left + (d.left - dx);
            uint32_t* to = surface_->row(y) + d.left;
            for (int32_t x = 0; x < d.width(); ++x) to[x] = from[x];
        }
    }
}

}  // namespace plat
