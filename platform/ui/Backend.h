#pragma once
// What the window layer needs from a display: a place for each top-level
// window, presentation of its surface, input records, and a way to sleep
// until input arrives or another thread wakes the user-interface thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Region.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Types.h"

namespace plat {

enum class BackendKind { Headless, Sdl };

class PLAT_API Backend {
public:
    virtual ~Backend() = default;
    virtual BackendKind kind() const = 0;
    // False when nobody can see the windows (headless, or a display driver
    // that draws nowhere): nothing may wait for a user's click then.
    virtual bool showsWindows() const = 0;

    // rect: the window's screen rectangle, which is all client area; framed
    // windows (with a caption) get the display's decorations around it.
    virtual bool createWindow(HWND hwnd, const Rect& rect, const std::string& title,
                              bool framed) = 0;
    virtual void destroyWindow(HWND hwnd) = 0;
    // activate false: the window is shown without taking the keyboard focus
    // or the display's activation (SW_SHOWNA, pop-up menus and lists).
    virtual void showWindow(HWND hwnd, bool show, bool activate) = 0;
    virtual void moveWindow(HWND hwnd, const Rect& rect) = 0;
    virtual void setTitle(HWND hwnd, const std::string& title) = 0;
    // Shapes the window to region (window coordinates): the display shows
    // what lies below outside it. Null makes it a rectangle again.
    virtual void setShape(HWND hwnd, const Region* region) = 0;
    // dirty: the part of the surface that changed since the last present.
    virtual void present(HWND hwnd, const Surface& surface, const Rect& dirty) = 0;

    // The display's own decorations around a top-level window (a window
    // manager's caption and borders): their width on each side, left in
    // left, top in top and so on; all 0 without any.
    virtual Rect frameExtents(HWND hwnd) const = 0;

    // The part of the screen windows may use (without panels and task bars).
    virtual Rect workArea() const = 0;

    // Appends the input that arrived since the last call.
    virtual void pollInput(std::vector<InputEvent>& out) = 0;
    // Blocks until input may be there, wake() is called or ms pass on the clock.
    virtual void waitForInput(uint32_t ms) = 0;
    // Safe from any thread.
    virtual void wake() = 0;
};

}  // namespace plat
