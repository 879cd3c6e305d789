#pragma once
// Drawing target handed to a window's paint and erase handlers: the top-level
// surface seen through the window's origin and clipped to what the window may
// touch. Coordinates are the window's client coordinates.
// Fonts, text, pens and raster-operation blits come from platform/gfx's
// DeviceContext, built over one of these; this class keeps only what the
// window layer itself needs.
#include <cstdint>

#include "platform/Api.h"
#include "platform/ui/Region.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Types.h"

namespace plat {

class PLAT_API PaintContext {
public:
    PaintContext() = default;
    // origin: where the window's (0, 0) lies on the surface; clip in surface coordinates.
    PaintContext(Surface* surface, Point origin, Region clip);

    Surface* surface() const { return surface_; }
    Point origin() const { return origin_; }
    // The clip in surface coordinates.
    const Region& clip() const { return clip_; }
    // Bounding box of the clip in client coordinates.
    Rect clipBox() const;
    bool isVisible(Point p) const;

    void fillRect(const Rect& r, uint32_t pixel);
    void setPixel(int32_t x, int32_t y, uint32_t pixel);
    uint32_t pixel(int32_t x, int32_t y) const;
    // Copies src's rectangle so that its top-left lands at dest (client coordinates).
    void copyFrom(const Surface& src, const Rect& srcRect, Point dest);

private:
    Surface* surface_ = nullptr;
    Point origin_;
    Region clip_;
};

}  // namespace plat
