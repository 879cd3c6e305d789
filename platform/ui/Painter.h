#pragma once
// Invalidation and painting. Invalid areas are merged per top-level window and
// painted once per pump: every visible window that meets the area gets
// WM_ERASEBKGND (when an invalidation asked for it) and WM_PAINT with a context
// translated to its client origin and clipped to its share of the area, parents
// before children and children bottom to top, so the top of the z-order ends up
// in front. An area invalidated on a child is that child's own: the child and
// its children repaint it, where no sibling above covers it, and the windows
// below are left as they are. Then the backend presents what changed.
#include "platform/ui/PaintContext.h"
#include "platform/ui/Region.h"
#include "platform/ui/Types.h"

namespace plat {

struct WindowNode;

class Painter {
public:
    // area in the top-level's client coordinates.
    void invalidateTop(HWND top, const Rect& area, bool erase);
    bool invalidate(HWND hwnd, const Rect* clientRect, bool erase);
    bool validate(HWND hwnd, const Rect* clientRect);
    // Paints every top-level window with invalid parts; answers how many.
    int paintAll();
    bool paintTop(HWND top);
    PaintContext clientContext(HWND hwnd);
    // Presents what was drawn outside WM_PAINT.
    void presentDrawn();

private:
    void paintTree(WindowNode& n, const Region& dirty, const Rect& parentArea, bool erase);
    Region clipFor(WindowNode& n, const Rect& area);
    // Takes the own areas of t's children, in painting order, and paints each
    // child's share that the area painted for everyone left out; answers
    // their bounds.
    Rect paintOwnAreas(WindowNode& t, const Region& painted);
    // area less what the visible siblings above n, and above each of its
    // parents, cover; with allSiblings false only above the windows among
    // them that clip their siblings.
    Region uncovered(WindowNode& n, Region area, bool allSiblings);
};

}  // namespace plat
