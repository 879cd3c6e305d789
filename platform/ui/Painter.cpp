#include "platform/ui/Painter.h"

#include <vector>

#include "platform/ui/Styles.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/Window.h"

namespace plat {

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
    invalidateTop(ui->windows.topLevelOf(hwnd), area, erase);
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
    if (!t || t->dirty.isEmpty()) return false;
    // Take the area first: a handler that invalidates again is seen next pump.
    Region dirty = std::move(t->dirty);
    t->dirty.clear();
    const bool erase = t->erase;
    t->erase = false;
    if (!(t->style & WS_VISIBLE)) return false;
    paintTree(*t, dirty, t->surface->bounds(), erase);
    t = ui->windows.node(top);
    if (!t) return true;
    Rect changed = dirty.bounds().unite(t->drawn);
    t->drawn = {};
    ui->backend->present(top, *t->surface, changed);
    return true;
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
            Rect cr = ui->windows.rectInTop(c);
            if (cn->region) {
                Region shape = *cn->region;
                shape.offset(cr.left, cr.top);
                shape.intersect(cr);
                for (const Rect& r : shape.rects()) clip.subtract(r);
            } else {
                clip.subtract(cr);
            }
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
    Region clip = clipFor(*n, area);
    // Outside WM_PAINT nothing repaints the siblings above afterwards, so a
    // window that clips its siblings must leave them alone here.
    for (WindowNode* w = n; w && w->isChild(); w = ui->windows.node(w->parent)) {
        if (!(w->style & WS_CLIPSIBLINGS)) continue;
        for (HWND s : ui->windows.node(w->parent)->children) {
            if (s == w->hwnd) break;  // the rest lie below
            WindowNode* sn = ui->windows.node(s);
            if (sn && (sn->style & WS_VISIBLE)) clip.subtract(ui->windows.rectInTop(s));
        }
    }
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
