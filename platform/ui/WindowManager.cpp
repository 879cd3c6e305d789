#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/ui/Styles.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

// Handles are never reused, across shutdown and init too, so a stale handle
// can never name a new window. The live set is for other threads.
std::mutex g_aliveMutex;
std::unordered_set<HWND> g_alive;
HWND g_nextHandle = 0x100;

}  // namespace

WindowManager::~WindowManager() = default;

WindowNode* WindowManager::node(HWND hwnd) {
    auto it = nodes_.find(hwnd);
    return it == nodes_.end() ? nullptr : it->second.get();
}

bool WindowManager::isAlive(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_aliveMutex);
    return g_alive.count(hwnd) != 0;
}

HWND WindowManager::create(Window* object, const WindowParams& params) {
    if (!object) return 0;
    const bool child = (params.style & WS_CHILD) != 0;
    WindowNode* parent = params.parent ? node(params.parent) : nullptr;
    if (child && (!parent || parent->destroying)) {
        uiTrace("failed create window. no parent=%u", params.parent);
        return 0;
    }
    if (!child && params.parent && !parent) {
        uiTrace("failed create window. no owner=%u", params.parent);
        return 0;
    }
    if (params.rect.width() < 0 || params.rect.height() < 0) {
        uiTrace("failed create window. size=%dx%d", params.rect.width(), params.rect.height());
        return 0;
    }
    auto owned = std::make_unique<WindowNode>();
    WindowNode& n = *owned;
    n.hwnd = g_nextHandle++;
    if (g_nextHandle < 0x100) g_nextHandle = 0x100;  // never the z-order place numbers
    n.object = object;
    n.rect = params.rect;
    n.style = params.style;
    n.exStyle = params.exStyle;
    n.classStyle = params.classStyle | (object ? object->classStyleBits() : 0);
    n.id = params.id;
    n.text = params.text;
    n.background = params.background;
    if (child) {
        n.parent = params.parent;
    } else {
        // Owners are always top-level windows, as on the desktop.
        n.owner = parent ? topLevelOf(params.parent) : 0;
        n.style &= ~WS_CHILD;
        n.surface = std::make_unique<Surface>(n.rect.width(), n.rect.height());
    }
    const HWND hwnd = n.hwnd;
    nodes_.emplace(hwnd, std::move(owned));
    {
        std::lock_guard<std::mutex> lock(g_aliveMutex);
        g_alive.insert(hwnd);
    }
    object->hwnd_ = hwnd;
    placeInZOrder(n, HWND_TOP);

    UiContext* ui = uiContext();
    if (!n.isChild() && ui &&
        !ui->backend->createWindow(hwnd, n.rect, n.text, (n.style & WS_CAPTION) == WS_CAPTION)) {
        uiTrace("failed create backend window. hwnd=%u", hwnd);
        n.created = false;
        object->hwnd_ = 0;
        finishDestroy(n);
        return 0;
    }

    WindowParams seen = params;
    seen.style = n.style;
    if (object->windowProc(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&seen)) == 0 ||
        object->windowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&seen)) == -1) {
        // A failed creation leaves the object with its creator: no postNcDestroy.
        WindowNode* again = node(hwnd);
        if (again) {
            again->created = false;
            destroy(hwnd);
        }
        return 0;
    }
    WindowNode* again = node(hwnd);
    if (!again) return 0;  // destroyed itself while being created
    again->created = true;
    object->windowProc(WM_SIZE, SIZE_RESTORED,
                       makeLParam(again->rect.width(), again->rect.height()));
    object->windowProc(WM_MOVE, 0, makeLParam(again->rect.left, again->rect.top));
    again = node(hwnd);
    if (!again) return 0;
    if (again->style & WS_VISIBLE) {
        if (!again->isChild() && ui) {
            ui->backend->showWindow(hwnd, true, !(again->exStyle & WS_EX_NOACTIVATE));
            ui->input.setActive(hwnd, WA_ACTIVE);
        }
        invalidateArea(hwnd);
    }
    return hwnd;
}

void WindowManager::placeInZOrder(WindowNode& n, HWND after) {
    std::vector<HWND>& list = n.isChild() ? node(n.parent)->children : topLevels_;
    list.erase(std::remove(list.begin(), list.end(), n.hwnd), list.end());
    size_t at = 0;
    if (after == HWND_BOTTOM) {
        at = list.size();
    } else if (after != HWND_TOP) {
        auto it = std::find(list.begin(), list.end(), after);
        at = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
    }
    if (!n.isChild()) {
        // Topmost windows stay above the others, and owned windows above their owners.
        const bool topmost = (n.exStyle & WS_EX_TOPMOST) != 0;
        if (!topmost)
            while (at < list.size() && (node(list[at])->exStyle & WS_EX_TOPMOST)) ++at;
        if (n.owner) {
            auto owner = std::find(list.begin(), list.end(), n.owner);
            size_t ownerAt = static_cast<size_t>(owner - list.begin());
            if (owner != list.end() && at > ownerAt) at = ownerAt;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), n.hwnd);
    if (n.isChild()) return;
    // Owned windows travel with their owner and stay just above it.
    std::vector<HWND> owned;
    for (HWND t : list)
        if (node(t)->owner == n.hwnd) owned.push_back(t);
    for (HWND t : owned) {
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
        list.insert(std::find(list.begin(), list.end(), n.hwnd), t);
    }
}

bool WindowManager::destroy(HWND hwnd) {
    WindowNode* n = node(hwnd);
    if (!n || n->destroying) return false;
    n->destroying = true;
    UiContext* ui = uiContext();

    // Owned windows go before their owner.
    std::vector<HWND> owned;
    for (HWND t : topLevels_)
        if (node(t)->owner == hwnd) owned.push_back(t);
    for (HWND t : owned) destroy(t);

    if (isVisibleChain(hwnd)) invalidateArea(hwnd);
    if (ui) ui->input.windowGoing(hwnd, InputRouter::Going::Destroyed);

    Window* object = n->object;
    const bool created = n->created;
    object->windowProc(WM_DESTROY, 0, 0);
    // The parent has seen WM_DESTROY while its children still existed; now
    // the children go, first to last.
    n = node(hwnd);
    std::vector<HWND> children = n->children;
    for (HWND c : children) destroy(c);
    object->windowProc(WM_NCDESTROY, 0, 0);
    n = node(hwnd);
    finishDestroy(*n);
    if (created) object->postNcDestroy();
    return true;
}

void WindowManager::finishDestroy(WindowNode& n) {
    const HWND hwnd = n.hwnd;
    UiContext* ui = uiContext();
    if (ui) {
        ui->timers.killAll(hwnd);
        ui->input.windowGoing(hwnd, InputRouter::Going::Destroyed);
        if (!n.isChild()) ui->backend->destroyWindow(hwnd);
    }
    std::vector<HWND>& list = n.isChild() ? node(n.parent)->children : topLevels_;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    if (n.object && n.object->hwnd_ == hwnd) n.object->hwnd_ = 0;
    {
        std::lock_guard<std::mutex> lock(g_aliveMutex);
        g_alive.erase(hwnd);
    }
    nodes_.erase(hwnd);
}

void WindowManager::destroyAll() {
    while (!topLevels_.empty()) {
        HWND t = topLevels_.front();
        if (!destroy(t)) {
            // Half-destroyed (a handler failed to finish): drop it anyway.
            if (WindowNode* n = node(t)) finishDestroy(*n);
        }
    }
}

HWND WindowManager::topLevelOf(HWND hwnd) {
    WindowNode* n = node(hwnd);
    while (n && n->isChild()) n = node(n->parent);
    return n ? n->hwnd : 0;
}

Point WindowManager::originInTop(HWND hwnd) {
    Point p;
    for (WindowNode* n = node(hwnd); n && n->isChild(); n = node(n->parent)) {
        p.x += n->rect.left;
        p.y += n->rect.top;
    }
    return p;
}

Rect WindowManager::rectInTop(HWND hwnd) {
    WindowNode* n = node(hwnd);
    if (!n) return {};
    Point o = originInTop(hwnd);
    return {o.x, o.y, o.x + n->rect.width(), o.y + n->rect.height()};
}

Rect WindowManager::visibleInTop(HWND hwnd) {
    Rect r = rectInTop(hwnd);
    for (WindowNode* n = node(hwnd); n && n->isChild(); n = node(n->parent))
        r = r.intersect(rectInTop(n->parent));
    return r;
}

bool WindowManager::isVisibleChain(HWND hwnd) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    for (; n; n = n->isChild() ? node(n->parent) : nullptr)
        if (!(n->style & WS_VISIBLE)) return false;
    return true;
}

bool WindowManager::isEnabledChain(HWND hwnd) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    for (; n; n = n->isChild() ? node(n->parent) : nullptr)
        if (n->style & WS_DISABLED) return false;
    return true;
}

bool WindowManager::isWithin(HWND inner, HWND outer) {
    for (WindowNode* n = node(inner); n; n = n->isChild() ? node(n->parent) : nullptr)
        if (n->hwnd == outer) return true;
    return false;
}

void WindowManager::invalidateArea(HWND hwnd) {
    UiContext* ui = uiContext();
    WindowNode* n = node(hwnd);
    if (!ui || !n) return;
    HWND top = topLevelOf(hwnd);
    Rect area = n->isChild() ? visibleInTop(hwnd) : node(top)->surface->bounds();
    ui->painter.invalidateTop(top, area, true);
}

bool WindowManager::show(HWND hwnd, int32_t cmd) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    const bool was = (n->style & WS_VISIBLE) != 0;
    const bool want = cmd != SW_HIDE;
    if (was == want) return was;
    UiContext* ui = uiContext();
    if (!want && isVisibleChain(hwnd)) invalidateArea(hwnd);
    n->object->windowProc(WM_SHOWWINDOW, want ? 1 : 0, 0);
    n = node(hwnd);
    if (!n) return was;
    if (want) {
        n->style |= WS_VISIBLE;
    } else {
        // Hidden first, so that activation cannot come back to it.
        n->style &= ~WS_VISIBLE;
        if (ui) ui->input.windowGoing(hwnd, InputRouter::Going::Hidden);
        n = node(hwnd);
        if (!n) return was;
    }
    if (!n->isChild() && ui) {
        const bool activate =
            want && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !(n->exStyle & WS_EX_NOACTIVATE);
        ui->backend->showWindow(hwnd, want, activate);
        if (activate) ui->input.setActive(hwnd, WA_ACTIVE);
    }
    if (want && isVisibleChain(hwnd)) invalidateArea(hwnd);
    return was;
}

bool WindowManager::enable(HWND hwnd, bool on) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    const bool wasDisabled = (n->style & WS_DISABLED) != 0;
    if (wasDisabled != on) return wasDisabled;
    UiContext* ui = uiContext();
    if (on) {
        n->style &= ~WS_DISABLED;
    } else {
        n->style |= WS_DISABLED;
        if (ui) ui->input.windowGoing(hwnd, InputRouter::Going::Disabled);
    }
    if (WindowNode* again = node(hwnd)) again->object->windowProc(WM_ENABLE, on ? 1 : 0, 0);
    return wasDisabled;
}

bool WindowManager::setPos(HWND hwnd, HWND after, const Rect& rect, uint32_t flags) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    const bool redraw = !(flags & SWP_NOREDRAW);
    if (redraw && isVisibleChain(hwnd)) invalidateArea(hwnd);
    const Rect old = n->rect;
    Rect next = old;
    if (!(flags & SWP_NOMOVE)) next = next.offset(rect.left - old.left, rect.top - old.top);
    if (!(flags & SWP_NOSIZE)) {
        next.right = next.left + (rect.width() > 0 ? rect.width() : 0);
        next.bottom = next.top + (rect.height() > 0 ? rect.height() : 0);
    }
    n->rect = next;
    if (!(flags & SWP_NOZORDER)) placeInZOrder(*n, after);
    UiContext* ui = uiContext();
    const bool sized = next.width() != old.width() || next.height() != old.height();
    const bool moved = next.left != old.left || next.top != old.top;
    if (!n->isChild()) {
        if (sized) n->surface->resize(next.width(), next.height());
        if ((sized || moved) && ui) ui->backend->moveWindow(hwnd, next);
        if (!(flags & SWP_NOZORDER) && !(flags & SWP_NOACTIVATE) && ui && (n->style & WS_VISIBLE))
            ui->input.setActive(hwnd, WA_ACTIVE);
    }
    if (flags & SWP_SHOWWINDOW) show(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) show(hwnd, SW_HIDE);
    if (sized && node(hwnd))
        n->object->windowProc(WM_SIZE, SIZE_RESTORED, makeLParam(next.width(), next.height()));
    if (moved && node(hwnd)) n->object->windowProc(WM_MOVE, 0, makeLParam(next.left, next.top));
    if (node(hwnd) && (redraw || sized) && isVisibleChain(hwnd)) invalidateArea(hwnd);
    return true;
}

void WindowManager::movedByBackend(HWND top, Point screen) {
    WindowNode* n = node(top);
    if (!n || n->isChild() || (n->rect.left == screen.x && n->rect.top == screen.y)) return;
    n->rect = n->rect.offset(screen.x - n->rect.left, screen.y - n->rect.top);
    n->object->windowProc(WM_MOVE, 0, makeLParam(screen.x, screen.y));
}

bool WindowManager::setRegion(HWND hwnd, std::optional<Region> region, bool redraw) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    if (redraw && isVisibleChain(hwnd)) invalidateArea(hwnd);
    n->region = std::move(region);
    UiContext* ui = uiContext();
    if (!n->isChild() && ui) ui->backend->setShape(hwnd, n->region ? &*n->region : nullptr);
    return true;
}

bool WindowManager::setText(HWND hwnd, const std::string& text) {
    WindowNode* n = node(hwnd);
    if (!n) return false;
    n->text = text;
    UiContext* ui = uiContext();
    if (!n->isChild() && ui) ui->backend->setTitle(hwnd, text);
    return true;
}

HWND WindowManager::hitTest(HWND top, Point p) {
    WindowNode* t = node(top);
    if (!t || t->isChild() || !(t->style & WS_VISIBLE)) return 0;
    if (t->region && !t->region->contains(p)) return 0;
    if (!Rect{0, 0, t->rect.width(), t->rect.height()}.contains(p)) return 0;
    HWND hit = hitChild(*t, p);
    return hit ? hit : top;
}

// p is in n's client coordinates; answers the deepest child under it, or 0.
HWND WindowManager::hitChild(WindowNode& n, Point p) {
    std::vector<HWND> children = n.children;
    for (HWND c : children) {
        WindowNode* cn = node(c);
        if (!cn || !(cn->style & WS_VISIBLE) || !cn->rect.contains(p)) continue;
        Point local{p.x - cn->rect.left, p.y - cn->rect.top};
        if (cn->region && !cn->region->contains(local)) continue;
        // A disabled child lets the input fall through to what lies below it.
        if (cn->style & WS_DISABLED) continue;
        const Point inTop = originInTop(c);
        const Rect topRect = node(topLevelOf(c))->rect;
        const Point screen{local.x + inTop.x + topRect.left, local.y + inTop.y + topRect.top};
        if (cn->object->windowProc(WM_NCHITTEST, 0, makeLParam(screen.x, screen.y)) ==
            HTTRANSPARENT)
            continue;
        cn = node(c);
        if (!cn) continue;
        HWND deeper = hitChild(*cn, local);
        return deeper ? deeper : c;
    }
    return 0;
}

}  // namespace plat
