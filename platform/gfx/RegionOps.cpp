#include "platform/gfx/RegionOps.h"

namespace plat {

int combineRgn(Region& dest, const Region& a, const Region& b, int mode) {
    Region out;
    switch (mode) {
        case RGN_AND:
            out = a;
            out.intersect(b);
            break;
        case RGN_OR:
            out = a;
            out.unite(b);
            break;
        case RGN_XOR: {
            out = a;
            for (const Rect& r : b.rects()) out.subtract(r);
            Region back = b;
            for (const Rect& r : a.rects()) back.subtract(r);
            out.unite(back);
            break;
        }
        case RGN_DIFF:
            out = a;
            for (const Rect& r : b.rects()) out.subtract(r);
            break;
        case RGN_COPY:
            out = a;
            break;
        default:
            return RGN_ERROR;
    }
    dest = std::move(out);
    return regionKind(dest);
}

int regionKind(const Region& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Region regionFromRects(const Rect* rects, size_t count) {
    Region out;
    for (size_t i = 0; rects && i < count; ++i) out.unite(rects[i]);
    return out;
}

bool regionIntersects(const Region& region, const Rect& rect) {
    for (const Rect& r : region.rects())
        if (!r.intersect(rect).isEmpty()) return true;
    return false;
}

int64_t regionArea(const Region& region) {
    int64_t area = 0;
    for (const Rect& r : region.rects()) area += int64_t{r.width()} * r.height();
    return area;
}

bool regionEquals(const Region& a, const Region& b) {
    // Disjoint rectangles: equal areas and an empty difference mean equal sets.
    if (regionArea(a) != regionArea(b)) return false;
    Region d;
    combineRgn(d, a, b, RGN_DIFF);
    return d.isEmpty();
}

}  // namespace plat
