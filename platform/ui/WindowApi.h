#pragma once
// The handle API of the window layer. Every call on a handle whose window is
// gone is a quiet failure (0, false or an empty value). Everything here belongs
// to the user-interface thread except postMessage, sendMessage and isWindow,
// which any thread may call.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Region.h"
#include "platform/ui/Types.h"

namespace plat {

class Window;

// Messages. A send from another thread waits until the user-interface thread
// has handled it; a send to a dead handle answers 0.
PLAT_API LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
PLAT_API bool postMessage(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Ends the running message loop with this code once the queue before it is done.
PLAT_API void postQuitMessage(int32_t code);
// A message posted and not handled yet.
struct PostedMessage {
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
};
// Takes out of the queue, in order, the messages posted to hwnd that
// which(msg, wParam) picks, so that their owner can free what they carry.
// which runs with the queue held: it must not post or send.
PLAT_API std::vector<PostedMessage> takePostedMessages(
    HWND hwnd, const std::function<bool(UINT msg, WPARAM wp)>& which);

// Tree and state.
PLAT_API bool isWindow(HWND hwnd);
PLAT_API Window* windowFromHandle(HWND hwnd);
PLAT_API bool destroyWindow(HWND hwnd);
PLAT_API HWND getParent(HWND hwnd);
// The owner of a popup or overlapped window; 0 for children.
PLAT_API HWND getOwner(HWND hwnd);
PLAT_API HWND getTopLevel(HWND hwnd);
// True when hwnd lies somewhere below parent.
PLAT_API bool isChild(HWND parent, HWND hwnd);
// Children in z-order, top first.
PLAT_API std::vector<HWND> getChildren(HWND hwnd);
// Top-level windows in z-order, top first.
PLAT_API std::vector<HWND> getTopLevelWindows();
PLAT_API HWND getDlgItem(HWND parent, uint32_t id);
PLAT_API uint32_t getDlgCtrlId(HWND hwnd);
PLAT_API int32_t getWindowLong(HWND hwnd, int32_t index);
PLAT_API int32_t setWindowLong(HWND hwnd, int32_t index, int32_t value);
PLAT_API uint32_t getClassStyle(HWND hwnd);
// The colour the default erase fills with, when the window was given one.
PLAT_API std::optional<uint32_t> getClassBackground(HWND hwnd);
PLAT_API std::string getWindowText(HWND hwnd);
PLAT_API bool setWindowText(HWND hwnd, const std::string& text);

// Visibility, enabling, geometry and z-order.
// Answers whether the window was visible before.
PLAT_API bool showWindow(HWND hwnd, int32_t cmd);
// True when the window and all its ancestors are visible.
PLAT_API bool isWindowVisible(HWND hwnd);
// Answers whether the window was disabled before.
PLAT_API bool enableWindow(HWND hwnd, bool enable);
PLAT_API bool isWindowEnabled(HWND hwnd);
// Rectangle in the parent's client coordinates (screen for top-level windows).
PLAT_API Rect getWindowRect(HWND hwnd);
PLAT_API Rect getClientRect(HWND hwnd);
PLAT_API bool moveWindow(HWND hwnd, const Rect& rect, bool repaint = true);
PLAT_API bool setWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx,
                           int32_t cy, uint32_t flags);
PLAT_API bool bringWindowToTop(HWND hwnd);
PLAT_API Point clientToScreen(HWND hwnd, Point p);
PLAT_API Point screenToClient(HWND hwnd, Point p);
// The region, in window coordinates, shapes hit testing and painting; none
// restores the plain rectangle.
PLAT_API bool setWindowRgn(HWND hwnd, std::optional<Region> region, bool redraw = true);
PLAT_API std::optional<Region> getWindowRgn(HWND hwnd);
// The deepest visible, enabled window under a point in top's client
// coordinates; windows answering HTTRANSPARENT to WM_NCHITTEST are passed over.
PLAT_API HWND windowFromPoint(HWND top, Point p);

// The screen area windows may use, in screen coordinates.
PLAT_API Rect getWorkArea();
// The decorations the display draws around a top-level window (its window
// manager's caption and borders), as widths: left in left, top in top, ...;
// all 0 for a child, or where the display draws none.
PLAT_API Rect getWindowFrame(HWND hwnd);

// Focus, capture, activation.
PLAT_API HWND setFocus(HWND hwnd);
PLAT_API HWND getFocus();
PLAT_API HWND setCapture(HWND hwnd);
PLAT_API bool releaseCapture();
PLAT_API HWND getCapture();
PLAT_API HWND setActiveWindow(HWND hwnd);
PLAT_API HWND getActiveWindow();
// High bit set while the key is down, low bit toggled by each press.
PLAT_API int16_t getKeyState(uint32_t vk);

// Painting.
PLAT_API bool invalidateRect(HWND hwnd, const Rect* rect = nullptr, bool erase = true);
PLAT_API bool invalidateRgn(HWND hwnd, const Region& region, bool erase = true);
PLAT_API bool validateRect(HWND hwnd, const Rect* rect = nullptr);
// Paints the window's top-level now when it has invalid parts.
PLAT_API bool updateWindow(HWND hwnd);
// Drawing outside WM_PAINT: a context over the window's visible client area;
// the top-level surface is presented at the end of the pump.
PLAT_API PaintContext getClientContext(HWND hwnd);
// The surface a top-level window paints into (null for children).
PLAT_API const Surface* getWindowSurface(HWND top);

// Window timers: WM_TIMER with wParam id. Setting an existing id restarts it.
PLAT_API uintptr_t setTimer(HWND hwnd, uintptr_t id, uint32_t ms);
PLAT_API bool killTimer(HWND hwnd, uintptr_t id);

}  // namespace plat
