#pragma once
// A window object. The window itself lives in the window manager and is named
// by its handle; this object receives its messages through windowProc, which
// routes the standard messages to one virtual handler each and the rest (the
// system's own messages) to onMessage. Plug-ins derive from it, so the whole
// class is exported.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Api.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Region.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Types.h"

namespace plat {

struct WindowParams {
    uint32_t exStyle = 0;
    uint32_t style = 0;
    // Class style bits (CS_DBLCLKS asks for double clicks).
    uint32_t classStyle = 0;
    std::string text;
    // Child windows: in the parent's client coordinates; others: on the screen.
    Rect rect;
    // Child windows: the parent; popups and overlapped windows: the owner (or 0).
    HWND parent = 0;
    uint32_t id = 0;
    // Colour the default erase fills with (0x00RRGGBB); none leaves the pixels.
    std::optional<uint32_t> background;
};

class PLAT_API Window {
public:
    Window();
    // Destroys the window when it still exists; derived handlers are gone by then.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window. WM_CREATE reaches onCreate; -1 from it fails the creation.
    bool create(const WindowParams& params);
    bool createChild(HWND parent, uint32_t id, const Rect& rect,
                     uint32_t style = WS_CHILD | WS_VISIBLE);
    bool destroyWindow();

    HWND handle() const { return hwnd_; }
    bool exists() const { return hwnd_ != 0; }

    // Thin forms of the handle API (WindowApi.h) for this window.
    LRESULT sendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    bool postMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    // The handle forms, so that derived classes need no qualification to
    // message other windows (all four arguments, to keep calls unambiguous).
    static LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static bool postMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool showWindow(int32_t cmd);
    bool enableWindow(bool enable);
    bool moveWindow(const Rect& rect, bool repaint = true);
    void invalidate(const Rect* rect = nullptr, bool erase = true);
    void updateWindow();
    uintptr_t setTimer(uintptr_t id, uint32_t ms);
    bool killTimer(uintptr_t id);
    HWND parent() const;
    Rect rect() const;
    Rect clientRect() const;
    uint32_t style() const;
    uint32_t id() const;
    bool isVisible() const;
    bool isEnabled() const;
    std::string text() const;
    void setText(const std::string& text);

    // Routes a message; override to see every message first. WM_PAINT and
    // WM_ERASEBKGND carry the PaintContext* in wParam; WM_CREATE and
    // WM_NCCREATE the WindowParams* in lParam.
    virtual LRESULT windowProc(UINT msg, WPARAM wp, LPARAM lp);
    // Class style bits the window's class always has (a control class that
    // takes double clicks), added to those of its creation parameters.
    virtual uint32_t classStyleBits() const { return 0; }
    // What a window does with a message nobody handled.
    LRESULT defaultProc(UINT msg, WPARAM wp, LPARAM lp);

protected:
    // Standard messages. Mouse positions are client coordinates; wheel
    // positions are screen coordinates, as on the desktop.
    virtual int onCreate(const WindowParams& params);
    virtual void onDestroy();
    virtual void onNcDestroy();
    // After the window is gone; a self-owning window deletes itself here.
    virtual void postNcDestroy();
    virtual void onClose();
    virtual void onPaint(PaintContext& pc);
    // True when the background was erased; the default fills the class colour.
    virtual bool onEraseBackground(PaintContext& pc);
    virtual void onTimer(uintptr_t id);
    virtual void onMouseMove(uint32_t keys, Point p);
    virtual void onLButtonDown(uint32_t keys, Point p);
    virtual void onLButtonUp(uint32_t keys, Point p);
    virtual void onLButtonDblClk(uint32_t keys, Point p);
    virtual void onRButtonDown(uint32_t keys, Point p);
    virtual void onRButtonUp(uint32_t keys, Point p);
    virtual void onRButtonDblClk(uint32_t keys, Point p);
    virtual void onMButtonDown(uint32_t keys, Point p);
    virtual void onMButtonUp(uint32_t keys, Point p);
    // False passes the wheel on to the parent.
    virtual bool onMouseWheel(uint32_t keys, int32_t delta, Point screen);
    virtual void onKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags);
    virtual void onKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags);
    virtual void onChar(uint32_t ch, uint32_t repeat, uint32_t flags);
    virtual void onSetFocus(HWND lost);
    virtual void onKillFocus(HWND gaining);
    virtual void onActivate(uint32_t state, HWND other, bool minimized);
    virtual void onCaptureChanged(HWND gaining);
    virtual void onShowWindow(bool show);
    virtual void onEnable(bool enabled);
    virtual void onMove(Point clientOrigin);
    virtual void onSize(uint32_t kind, int32_t cx, int32_t cy);
    virtual LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled);
    // Every other message, the system's own included. Leave handled false to
    // get the default processing.
    virtual LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);

private:
    friend class WindowManager;
    HWND hwnd_ = 0;
};

}  // namespace plat
