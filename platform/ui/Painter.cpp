#include "platform/ui/Painter.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Styles.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

// Takes from area what the visible window w covers: its rectangle, or only its
// shape when it has one.
void subtractCover(Region& area, const WindowNode& w) {
    UiContext* ui = uiContext();
    const Rect r = ui->windows.rectInTop(w.hwnd);
    if (!w.region) {
        area.subtract(r);
        return;
    }
    Region shape = *w.region;
    shape.offset(r.left, r.top);
    shape.intersect(r);
    for (const Rect& part : shape.rects()) area.subtract(part);
}

}  // namespace

void Painter::invalidateTop(HWND top, const Rect& area, bool erase) {
    UiContext* ui = uiContext();
    WindowNode* t = ui ? ui->windows.node(top) : nullptr;
    if (!t || t->isChild()) return;
    Rect r = area.intersect(t->surface->bounds());
    if (r.isEmpty()) return;
    t->dirty.unite(r);
    t->erase = t->erase || erase;
}

bool Painter::invalidate(HWND hwnd, const Rect* clientRect, bool erase) {
    UiContext* ui = uiContext();
    WindowNode* n = ui ? ui->windows.node(hwnd) : nullptr;
    if (!n) return false;
    if (!ui->windows.isVisibleChain(hwnd)) return true;
    Rect area = ui->windows.visibleInTop(hwnd);
    if (clientRect) {
        Point o = ui->windows.originInTop(hwnd);
        area = area.intersect(clientRect->offset(o.x, o.y));
    }
    const HWND top = ui->windows.topLevelOf(hwnd);
    if (!n->isChild()) {
        invalidateTop(top, area, erase);
        return true;
    }
    WindowNode* t = ui->windows.node(top);
    area = area.intersect(t->surface->bounds());
    if (area.isEmpty()) return true;
    if (n->ownDirty.isEmpty()) t->dirtyChildren.push_back(hwnd);
    n->ownDirty.unite(area);
    n->ownErase = n->ownErase || erase;
    return true;
}

bool Painter::validate(HWND hwnd, const Rect* clientRect) {
    UiContext* ui = uiContext();
    WindowNode* n = ui ? ui->windows.node(hwnd) : nullptr;
    if (!n) return false;
    WindowNode* t = ui->windows.node(ui->windows.topLevelOf(hwnd));
    Rect area = ui->windows.rectInTop(hwnd);
    if (clientRect) {
        Point o = ui->windows.originInTop(hwnd);
        area = area.intersect(clientRect->offset(o.x, o.y));
    }
    t->dirty.subtract(area);
    for (HWND c : t->dirtyChildren)
        if (WindowNode* cn = ui->windows.node(c)) cn->ownDirty.subtract(area);
    return true;
}

int Painter::paintAll() {
    UiContext* ui = uiContext();
    if (!ui) return 0;
    int painted = 0;
    std::vector<HWND> tops = ui->windows.topLevels();
    for (HWND t : tops)
        if (paintTop(t)) ++painted;
    return painted;
}

bool Painter::paintTop(HWND top) {
    UiContext* ui = uiContext();
    WindowNode* t = ui ? ui->windows.node(top) : nullptr;
    if (!t || (t->dirty.isEmpty() && t->dirtyChildren.empty())) return false;
    // Take the area first: a handler that invalidates again is seen next pump.
    Region dirty = std::move(t->dirty);
    t->dirty.clear();
    const bool erase = t->erase;
    t->erase = false;
    if (!(t->style & WS_VISIBLE)) {
        for (HWND c : t->dirtyChildren)
            if (WindowNode* cn = ui->windows.node(c)) cn->ownDirty.clear();
        t->dirtyChildren.clear();
        return false;
    }
    if (!dirty.isEmpty()) paintTree(*t, dirty, t->surface->bounds(), erase);
    t = ui->windows.node(top);
    if (!t) return true;
    Rect changed = dirty.bounds().unite(paintOwnAreas(*t, dirty));
    t = ui->windows.node(top);
    if (!t) return true;
    changed = changed.unite(t->drawn);
    t->drawn = {};
    if (!changed.isEmpty()) ui->backend->present(top, *t->surface, changed);
    return true;
}

Rect Painter::paintOwnAreas(WindowNode& t, const Region& painted) {
    UiContext* ui = uiContext();
    if (t.dirtyChildren.empty()) return {};
    const HWND top = t.hwnd;
    std::vector<HWND> listed = std::move(t.dirtyChildren);
    t.dirtyChildren.clear();
    // Parents before children, children bottom to top, as the tree paints.
    std::vector<HWND> order;
    std::vector<HWND> pending{top};
    while (!pending.empty()) {
        const HWND h = pending.back();
        pending.pop_back();
        WindowNode* n = ui->windows.node(h);
        if (!n) continue;
        if (std::find(listed.begin(), listed.end(), h) != listed.end()) order.push_back(h);
        // Top of the z-order first in the list: pushed first, taken last.
        for (HWND c : n->children) pending.push_back(c);
    }
    Rect bounds;
    for (HWND c : order) {
        WindowNode* cn = ui->windows.node(c);
        if (!cn) continue;
        Region own = std::move(cn->ownDirty);
        cn->ownDirty.clear();
        const bool erase = cn->ownErase;
        cn->ownErase = false;
        if (own.isEmpty() || !ui->windows.isVisibleChain(c) || ui->windows.topLevelOf(c) != top)
            continue;
        for (const Rect& r : painted.rects()) own.subtract(r);
        own = uncovered(*cn, std::move(own), true);
        if (own.isEmpty()) continue;
        bounds = bounds.unite(own.bounds());
        paintTree(*cn, own, ui->windows.visibleInTop(cn->parent), erase);
    }
    // Windows destroyed on the way are gone from the list with their areas.
    for (HWND c : listed)
        if (WindowNode* cn = ui->windows.node(c)) cn->ownDirty.clear();
    return bounds;
}

Region Painter::uncovered(WindowNode& n, Region area, bool allSiblings) {
    UiContext* ui = uiContext();
    for (WindowNode* w = &n; w && w->isChild(); w = ui->windows.node(w->parent)) {
        WindowNode* p = ui->windows.node(w->parent);
        if (!p) break;
        if (!allSiblings && !(w->style & WS_CLIPSIBLINGS)) continue;
        for (HWND s : p->children) {
            if (s == w->hwnd) break;  // the rest lie below
            WindowNode* sn = ui->windows.node(s);
            if (sn && (sn->style & WS_VISIBLE)) subtractCover(area, *sn);
        }
    }
    return area;
}

Region Painter::clipFor(WindowNode& n, const Rect& area) {
    UiContext* ui = uiContext();
    Region clip(area);
    if (n.region) {
        Region shape = *n.region;
        Point o = ui->windows.originInTop(n.hwnd);
        shape.offset(o.x, o.y);
        clip.intersect(shape);
    }
    if (n.style & WS_CLIPCHILDREN) {
        for (HWND c : n.children) {
            WindowNode* cn = ui->windows.node(c);
            if (!cn || !(cn->style & WS_VISIBLE)) continue;
            subtractCover(clip, *cn);
        }
    }
    return clip;
}

void Painter::paintTree(WindowNode& n, const Region& dirty, const Rect& parentArea, bool erase) {
    UiContext* ui = uiContext();
    const HWND hwnd = n.hwnd;
    const Rect area = ui->windows.rectInTop(hwnd).intersect(parentArea);
    if (area.isEmpty()) return;
    Region clip = clipFor(n, area);
    clip.intersect(dirty);
    if (!clip.isEmpty()) {
        WindowNode* t = ui->windows.node(ui->windows.topLevelOf(hwnd));
        PaintContext pc(t->surface.get(), ui->windows.originInTop(hwnd), clip);
        if (erase) n.object->windowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&pc), 0);
        if (ui->windows.node(hwnd))
            n.object->windowProc(WM_PAINT, reinterpret_cast<WPARAM>(&pc), 0);
    }
    WindowNode* again = ui->windows.node(hwnd);
    if (!again) return;
    std::vector<HWND> children = again->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        WindowNode* cn = ui->windows.node(*it);
        if (cn && (cn->style & WS_VISIBLE)) paintTree(*cn, dirty, area, erase);
    }
}

PaintContext Painter::clientContext(HWND hwnd) {
    UiContext* ui = uiContext();
    WindowNode* n = ui ? ui->windows.node(hwnd) : nullptr;
    if (!n || !ui->windows.isVisibleChain(hwnd)) return {};
    WindowNode* t = ui->windows.node(ui->windows.topLevelOf(hwnd));
    Rect area = ui->windows.visibleInTop(hwnd);
    // Outside WM_PAINT nothing repaints the siblings above afterwards, so a
    // window that clips its siblings must leave them alone here.
    Region clip = uncovered(*n, clipFor(*n, area), false);
    t->drawn = t->drawn.unite(area);
    return PaintContext(t->surface.get(), ui->windows.originInTop(hwnd), clip);
}

void Painter::presentDrawn() {
    UiContext* ui = uiContext();
    if (!ui) return;
    for (HWND top : ui->windows.topLevels()) {
        WindowNode* t = ui->windows.node(top);
        if (!t || t->drawn.isEmpty()) continue;
        Rect changed = t->drawn;
        t->drawn = {};
        if (t->style & WS_VISIBLE) ui->backend->present(top, *t->surface, changed);
    }
}

}  // namespace plat
