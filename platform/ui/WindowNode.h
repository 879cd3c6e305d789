#pragma once
// The window manager's record of one window (internal to the layer).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Region.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Types.h"

namespace plat {

class Window;

struct WindowNode {
    HWND hwnd = 0;
    Window* object = nullptr;
    HWND parent = 0;             // 0 for top-level windows
    HWND owner = 0;              // popups and overlapped windows
    std::vector<HWND> children;  // z-order, top first
    Rect rect;                   // parent client coordinates, or screen for top-level windows
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t classStyle = 0;
    uint32_t id = 0;
    std::string text;
    std::optional<Region> region;  // window coordinates
    std::optional<uint32_t> background;
    bool destroying = false;
    bool created = false;  // WM_CREATE succeeded

    // Top-level windows only.
    std::unique_ptr<Surface> surface;
    Region dirty;  // invalid area of every window in it, top-level client coordinates
    bool erase = false;
    Rect drawn;  // drawn outside WM_PAINT, not yet presented
    std::vector<HWND> dirtyChildren;  // children with an area of their own to paint

    // Children only: the area invalidated on this window itself, which it and
    // its own children repaint (top-level client coordinates).
    Region ownDirty;
    bool ownErase = false;

    bool isChild() const { return parent != 0; }
};

}  // namespace plat
