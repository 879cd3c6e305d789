#include "platform/ui/WindowApi.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Styles.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

WindowNode* find(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->windows.node(hwnd) : nullptr;
}

}  // namespace

LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (UiContext* ui = uiContext()) {
        WindowNode* n = ui->windows.node(hwnd);
        return n ? n->object->windowProc(msg, wp, lp) : 0;
    }
    if (!WindowManager::isAlive(hwnd)) return 0;
    return MessageQueue::instance().sendAndWait({hwnd, msg, wp, lp});
}

bool postMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!WindowManager::isAlive(hwnd)) return false;
    return MessageQueue::instance().post({hwnd, msg, wp, lp});
}

void postQuitMessage(int32_t code) {
    MessageQueue::instance().postQuit(code);
}

std::vector<PostedMessage> takePostedMessages(HWND hwnd,
                                              const std::function<bool(UINT, WPARAM)>& which) {
    std::vector<PostedMessage> taken;
    for (const QueuedMessage& m : MessageQueue::instance().takePosted(hwnd, which))
        taken.push_back({m.msg, m.wp, m.lp});
    return taken;
}

bool isWindow(HWND hwnd) {
    return hwnd && WindowManager::isAlive(hwnd);
}

Window* windowFromHandle(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->object : nullptr;
}

bool destroyWindow(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui && ui->windows.destroy(hwnd);
}

HWND getParent(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->parent : 0;
}

HWND getOwner(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->owner : 0;
}

HWND getTopLevel(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->windows.topLevelOf(hwnd) : 0;
}

bool isChild(HWND parent, HWND hwnd) {
    UiContext* ui = uiContext();
    return ui && parent != hwnd && find(hwnd) && ui->windows.isWithin(hwnd, parent);
}

std::vector<HWND> getChildren(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->children : std::vector<HWND>{};
}

std::vector<HWND> getTopLevelWindows() {
    UiContext* ui = uiContext();
    return ui ? ui->windows.topLevels() : std::vector<HWND>{};
}

HWND getDlgItem(HWND parent, uint32_t id) {
    WindowNode* n = find(parent);
    if (!n) return 0;
    for (HWND c : n->children)
        if (find(c)->id == id) return c;
    return 0;
}

uint32_t getDlgCtrlId(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->id : 0;
}

int32_t getWindowLong(HWND hwnd, int32_t index) {
    WindowNode* n = find(hwnd);
    if (!n) return 0;
    switch (index) {
        case GWL_STYLE:
            return static_cast<int32_t>(n->style);
        case GWL_EXSTYLE:
            return static_cast<int32_t>(n->exStyle);
        case GWL_ID:
            return static_cast<int32_t>(n->id);
        default:
            return 0;
    }
}

int32_t setWindowLong(HWND hwnd, int32_t index, int32_t value) {
    WindowNode* n = find(hwnd);
    if (!n) return 0;
    const int32_t old = getWindowLong(hwnd, index);
    switch (index) {
        case GWL_STYLE:
            // Parenthood does not change by a style bit.
            n->style = (static_cast<uint32_t>(value) & ~WS_CHILD) | (n->style & WS_CHILD);
            break;
        case GWL_EXSTYLE:
            n->exStyle = static_cast<uint32_t>(value);
            break;
        case GWL_ID:
            n->id = static_cast<uint32_t>(value);
            break;
        default:
            return 0;
    }
    return old;
}

uint32_t getClassStyle(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->classStyle : 0;
}

std::optional<uint32_t> getClassBackground(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->background : std::nullopt;
}

std::string getWindowText(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->text : std::string();
}

bool setWindowText(HWND hwnd, const std::string& text) {
    UiContext* ui = uiContext();
    return ui && ui->windows.setText(hwnd, text);
}

bool showWindow(HWND hwnd, int32_t cmd) {
    UiContext* ui = uiContext();
    return ui && ui->windows.show(hwnd, cmd);
}

bool isWindowVisible(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui && ui->windows.isVisibleChain(hwnd);
}

bool enableWindow(HWND hwnd, bool enable) {
    UiContext* ui = uiContext();
    return ui && ui->windows.enable(hwnd, enable);
}

bool isWindowEnabled(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n && !(n->style & WS_DISABLED);
}

Rect getWindowRect(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->rect : Rect{};
}

Rect getClientRect(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? Rect{0, 0, n->rect.width(), n->rect.height()} : Rect{};
}

bool moveWindow(HWND hwnd, const Rect& rect, bool repaint) {
    UiContext* ui = uiContext();
    return ui && ui->windows.setPos(hwnd, HWND_TOP, rect,
                                    SWP_NOZORDER | SWP_NOACTIVATE |
                                        (repaint ? 0u : static_cast<uint32_t>(SWP_NOREDRAW)));
}

bool setWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags) {
    UiContext* ui = uiContext();
    return ui && ui->windows.setPos(hwnd, insertAfter, {x, y, x + cx, y + cy}, flags);
}

bool bringWindowToTop(HWND hwnd) {
    return setWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

Point clientToScreen(HWND hwnd, Point p) {
    UiContext* ui = uiContext();
    WindowNode* n = find(hwnd);
    if (!n) return p;
    Point o = ui->windows.originInTop(hwnd);
    Rect top = ui->windows.node(ui->windows.topLevelOf(hwnd))->rect;
    return {p.x + o.x + top.left, p.y + o.y + top.top};
}

Point screenToClient(HWND hwnd, Point p) {
    Point zero = clientToScreen(hwnd, {0, 0});
    return find(hwnd) ? Point{p.x - zero.x, p.y - zero.y} : p;
}

bool setWindowRgn(HWND hwnd, std::optional<Region> region, bool redraw) {
    UiContext* ui = uiContext();
    return ui && ui->windows.setRegion(hwnd, std::move(region), redraw);
}

std::optional<Region> getWindowRgn(HWND hwnd) {
    WindowNode* n = find(hwnd);
    return n ? n->region : std::nullopt;
}

HWND windowFromPoint(HWND top, Point p) {
    UiContext* ui = uiContext();
    return ui ? ui->windows.hitTest(top, p) : 0;
}

Rect getWorkArea() {
    UiContext* ui = uiContext();
    return ui ? ui->backend->workArea() : Rect{};
}

Rect getWindowFrame(HWND hwnd) {
    UiContext* ui = uiContext();
    WindowNode* n = find(hwnd);
    return ui && n && !n->isChild() ? ui->backend->frameExtents(hwnd) : Rect{};
}

HWND setFocus(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->input.setFocus(hwnd) : 0;
}

HWND getFocus() {
    UiContext* ui = uiContext();
    return ui ? ui->input.focus() : 0;
}

HWND setCapture(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->input.setCapture(hwnd) : 0;
}

bool releaseCapture() {
    UiContext* ui = uiContext();
    return ui && ui->input.releaseCapture();
}

HWND getCapture() {
    UiContext* ui = uiContext();
    return ui ? ui->input.capture() : 0;
}

HWND setActiveWindow(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->input.setActive(ui->windows.topLevelOf(hwnd), WA_ACTIVE) : 0;
}

HWND getActiveWindow() {
    UiContext* ui = uiContext();
    return ui ? ui->input.active() : 0;
}

int16_t getKeyState(uint32_t vk) {
    UiContext* ui = uiContext();
    return ui ? ui->input.keyState(vk) : 0;
}

bool invalidateRect(HWND hwnd, const Rect* rect, bool erase) {
    UiContext* ui = uiContext();
    return ui && ui->painter.invalidate(hwnd, rect, erase);
}

bool invalidateRgn(HWND hwnd, const Region& region, bool erase) {
    UiContext* ui = uiContext();
    if (!ui || !ui->windows.node(hwnd)) return false;
    for (const Rect& r : region.rects()) ui->painter.invalidate(hwnd, &r, erase);
    return true;
}

bool validateRect(HWND hwnd, const Rect* rect) {
    UiContext* ui = uiContext();
    return ui && ui->painter.validate(hwnd, rect);
}

bool updateWindow(HWND hwnd) {
    UiContext* ui = uiContext();
    if (!ui || !ui->windows.node(hwnd)) return false;
    ui->painter.paintTop(ui->windows.topLevelOf(hwnd));
    return true;
}

PaintContext getClientContext(HWND hwnd) {
    UiContext* ui = uiContext();
    return ui ? ui->painter.clientContext(hwnd) : PaintContext{};
}

const Surface* getWindowSurface(HWND top) {
    WindowNode* n = find(top);
    return n && !n->isChild() ? n->surface.get() : nullptr;
}

uintptr_t setTimer(HWND hwnd, uintptr_t id, uint32_t ms) {
    UiContext* ui = uiContext();
    return ui ? ui->timers.set(hwnd, id, ms) : 0;
}

bool killTimer(HWND hwnd, uintptr_t id) {
    UiContext* ui = uiContext();
    return ui && ui->timers.kill(hwnd, id);
}

}  // namespace plat
