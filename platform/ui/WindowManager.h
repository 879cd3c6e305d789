#pragma once
// The window tree: handles, parents and children in z-order, top-level
// windows and their owners, creation and destruction, geometry and state.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/WindowNode.h"

namespace plat {

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();

    HWND create(Window* object, const WindowParams& params);
    bool destroy(HWND hwnd);
    // Destroys every window (top-level windows, each with its tree).
    void destroyAll();

    WindowNode* node(HWND hwnd);
    // Safe from any thread, also before init and after shutdown.
    static bool isAlive(HWND hwnd);

    const std::vector<HWND>& topLevels() const { return topLevels_; }
    HWND topLevelOf(HWND hwnd);
    // Client origin and area of a window in its top-level's client coordinates.
    Point originInTop(HWND hwnd);
    Rect rectInTop(HWND hwnd);
    // The part of the window its ancestors leave visible, top-level coordinates.
    Rect visibleInTop(HWND hwnd);
    bool isVisibleChain(HWND hwnd);
    bool isEnabledChain(HWND hwnd);
    // True when inner is outer or lies inside it.
    bool isWithin(HWND inner, HWND outer);

    bool show(HWND hwnd, int32_t cmd);
    bool enable(HWND hwnd, bool enable);
    bool setPos(HWND hwnd, HWND after, const Rect& rect, uint32_t flags);
    // The display moved a top-level window by itself.
    void movedByBackend(HWND top, Point screen);
    bool setRegion(HWND hwnd, std::optional<Region> region, bool redraw);
    bool setText(HWND hwnd, const std::string& text);
    HWND hitTest(HWND top, Point p);

private:
    void placeInZOrder(WindowNode& n, HWND after);
    void invalidateArea(HWND hwnd);
    HWND hitChild(WindowNode& n, Point pInParentClient);
    void finishDestroy(WindowNode& n);

    std::unordered_map<HWND, std::unique_ptr<WindowNode>> nodes_;
    std::vector<HWND> topLevels_;  // z-order, top first
};

}  // namespace plat
