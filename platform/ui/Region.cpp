#include "platform/ui/Region.h"

#include <utility>

namespace plat {
namespace {

// Appends the parts of a that lie outside b (at most four bands).
void appendDifference(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    Rect i = a.intersect(b);
    if (i.isEmpty()) {
        out.push_back(a);
        return;
    }
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

Region::Region(const Rect& r) {
    if (!r.isEmpty()) rects_.push_back(r);
}

Region Region::fromDisjoint(std::vector<Rect> rects) {
    Region out;
    out.rects_ = std::move(rects);
    std::erase_if(out.rects_, [](const Rect& r) { return r.isEmpty(); });
    return out;
}

bool Region::contains(Point p) const {
    for (const Rect& r : rects_)
        if (r.contains(p)) return true;
    return false;
}

Rect Region::bounds() const {
    Rect b;
    for (const Rect& r : rects_) b = b.unite(r);
    return b;
}

void Region::unite(const Rect& r) {
    if (r.isEmpty()) return;
    // Keep the rectangles disjoint: add only what is not covered yet.
    std::vector<Rect> pieces{r};
    for (const Rect& have : rects_) {
        std::vector<Rect> next;
        for (const Rect& p : pieces) appendDifference(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::unite(const Region& other) {
    for (const Rect& r : other.rects_) unite(r);
}

void Region::subtract(const Rect& r) {
    if (r.isEmpty() || rects_.empty()) return;
    std::vector<Rect> next;
    for (const Rect& have : rects_) appendDifference(have, r, next);
    rects_.swap(next);
}

void Region::intersect(const Rect& r) {
    std::vector<Rect> next;
    for (const Rect& have : rects_) {
        Rect i = have.intersect(r);
        if (!i.isEmpty()) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::intersect(const Region& other) {
    std::vector<Rect> next;
    for (const Rect& a : rects_)
        for (const Rect& b : other.rects_) {
            Rect i = a.intersect(b);
            if (!i.isEmpty()) next.push_back(i);
        }
    rects_.swap(next);
}

void Region::offset(int32_t dx, int32_t dy) {
    for (Rect& r : rects_) r = r.offset(dx, dy);
}

}  // namespace plat
