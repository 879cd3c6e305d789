#pragma once
// Scripted input and observation for the headless backend. Positions are in
// the client coordinates of the window given, which may be any window of a
// tree; the input goes to its top-level window like real input would and is
// handled by the next pump. All of it is for the user-interface thread and
// does nothing unless the headless backend runs.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Api.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Region.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Types.h"

namespace plat::headless {

PLAT_API bool isActive();
PLAT_API void input(const InputEvent& e);

PLAT_API void mouseMove(HWND hwnd, Point p, uint32_t modifiers = 0);
PLAT_API void mouseDown(HWND hwnd, Point p, MouseButton button = MouseButton::Left,
                        uint32_t modifiers = 0);
PLAT_API void mouseUp(HWND hwnd, Point p, MouseButton button = MouseButton::Left,
                      uint32_t modifiers = 0);
// Down and up at the same place.
PLAT_API void click(HWND hwnd, Point p, MouseButton button = MouseButton::Left,
                    uint32_t modifiers = 0);
PLAT_API void wheel(HWND hwnd, Point p, int32_t delta, uint32_t modifiers = 0);
PLAT_API void keyDown(HWND hwnd, uint32_t vk, uint32_t repeat = 1, uint32_t modifiers = 0);
PLAT_API void keyUp(HWND hwnd, uint32_t vk, uint32_t modifiers = 0);
// Down and up.
PLAT_API void key(HWND hwnd, uint32_t vk, uint32_t modifiers = 0);
// cp932 text as an input method would deliver it.
PLAT_API void typeText(HWND hwnd, const std::string& cp932);
PLAT_API void requestClose(HWND top);
PLAT_API void setActive(HWND top, bool active);
// The decorations the display is to draw around top, as widths on each side
// (a window manager's caption and borders); none unless a test says so.
PLAT_API void setFrameExtents(HWND top, const Rect& frame);

// The pixels last presented for a top-level window, or null.
PLAT_API const Surface* presented(HWND top);
PLAT_API int presentCount(HWND top);
PLAT_API bool isShown(HWND top);
// Shown, and asked of the display with its activation (not SW_SHOWNA).
PLAT_API bool isShownActive(HWND top);
PLAT_API std::string title(HWND top);
// The shape the display was given for a top-level window; none for a rectangle.
PLAT_API std::optional<Region> shape(HWND top);
// Writes the presented pixels as a BMP file.
PLAT_API bool saveScreenshot(HWND top, const std::string& path);

// Fixes the wall clock (plat::wallSeconds) at seconds, and with it save times,
// trace stamps and random seeds, so that a run repeats; negative lets it run.
PLAT_API void fixWallClock(int64_t seconds);

}  // namespace plat::headless
