#pragma once
// The desktop's region calls over the window layer's Region: combining with
// the five modes, kinds of result, and a region from a rectangle list.
#include <cstddef>

#include "platform/Api.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Region.h"

namespace plat {

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// dest = a (mode) b; dest may be a or b. Answers the kind of the result, or
// RGN_ERROR (dest unchanged) for an unknown mode.
PLAT_API int combineRgn(Region& dest, const Region& a, const Region& b, int mode);
// NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
PLAT_API int regionKind(const Region& region);
// The union of the rectangles (ExtCreateRegion of a rectangle list).
PLAT_API Region regionFromRects(const Rect* rects, size_t count);
// True when any part of the rectangle lies in the region.
PLAT_API bool regionIntersects(const Region& region, const Rect& rect);
// Both cover the same pixels.
PLAT_API bool regionEquals(const Region& a, const Region& b);
// The area covered, in pixels.
PLAT_API int64_t regionArea(const Region& region);

}  // namespace plat
