#pragma once
// A set of pixels kept as disjoint rectangles. Windows use it for their shape
// (hit testing and painting) and the painter for invalid areas and clips.
#include <vector>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

class PLAT_API Region {
public:
    Region() = default;
    explicit Region(const Rect& r);
    // A region of rectangles that the caller knows not to overlap (the runs
    // of a picture's rows, say), taken as they are; empty ones are left out.
    static Region fromDisjoint(std::vector<Rect> rects);

    bool isEmpty() const { return rects_.empty(); }
    bool contains(Point p) const;
    Rect bounds() const;
    const std::vector<Rect>& rects() const { return rects_; }

    void clear() { rects_.clear(); }
    void unite(const Rect& r);
    void unite(const Region& other);
    void subtract(const Rect& r);
    void intersect(const Rect& r);
    void intersect(const Region& other);
    void offset(int32_t dx, int32_t dy);

private:
    std::vector<Rect> rects_;
};

}  // namespace plat
