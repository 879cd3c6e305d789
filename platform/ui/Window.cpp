#include "platform/ui/Window.h"

#include <cstring>

#include "platform/ui/UiContext.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/WindowApi.h"

namespace plat {

Window::Window() = default;

Window::~Window() {
    if (hwnd_) plat::destroyWindow(hwnd_);
}

bool Window::create(const WindowParams& params) {
    if (hwnd_) {
        uiTrace("failed create window. already created hwnd=%u", hwnd_);
        return false;
    }
    UiContext* ui = uiContext();
    if (!ui) {
        uiTrace("failed create window. no user-interface thread");
        return false;
    }
    return ui->windows.create(this, params) != 0;
}

bool Window::createChild(HWND parent, uint32_t id, const Rect& rect, uint32_t style) {
    WindowParams p;
    p.style = style | WS_CHILD;
    p.parent = parent;
    p.id = id;
    p.rect = rect;
    return create(p);
}

bool Window::destroyWindow() {
    return hwnd_ && plat::destroyWindow(hwnd_);
}

LRESULT Window::sendMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return plat::sendMessage(hwnd_, msg, wp, lp);
}
bool Window::postMessage(UINT msg, WPARAM wp, LPARAM lp) {
    return plat::postMessage(hwnd_, msg, wp, lp);
}
LRESULT Window::sendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return plat::sendMessage(hwnd, msg, wp, lp);
}
bool Window::postMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return plat::postMessage(hwnd, msg, wp, lp);
}
bool Window::showWindow(int32_t cmd) {
    return plat::showWindow(hwnd_, cmd);
}
bool Window::enableWindow(bool enable) {
    return plat::enableWindow(hwnd_, enable);
}
bool Window::moveWindow(const Rect& rect, bool repaint) {
    return plat::moveWindow(hwnd_, rect, repaint);
}
void Window::invalidate(const Rect* rect, bool erase) {
    plat::invalidateRect(hwnd_, rect, erase);
}
void Window::updateWindow() {
    plat::updateWindow(hwnd_);
}
uintptr_t Window::setTimer(uintptr_t id, uint32_t ms) {
    return plat::setTimer(hwnd_, id, ms);
}
bool Window::killTimer(uintptr_t id) {
    return plat::killTimer(hwnd_, id);
}
HWND Window::parent() const {
    return plat::getParent(hwnd_);
}
Rect Window::rect() const {
    return plat::getWindowRect(hwnd_);
}
Rect Window::clientRect() const {
    return plat::getClientRect(hwnd_);
}
uint32_t Window::style() const {
    return static_cast<uint32_t>(plat::getWindowLong(hwnd_, GWL_STYLE));
}
uint32_t Window::id() const {
    return plat::getDlgCtrlId(hwnd_);
}
bool Window::isVisible() const {
    return plat::isWindowVisible(hwnd_);
}
bool Window::isEnabled() const {
    return plat::isWindowEnabled(hwnd_);
}
std::string Window::text() const {
    return plat::getWindowText(hwnd_);
}
void Window::setText(const std::string& text) {
    plat::setWindowText(hwnd_, text);
}

LRESULT Window::windowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const Point p = pointFromLParam(lp);
    const uint32_t keys = static_cast<uint32_t>(wp);
    switch (msg) {
        case WM_CREATE:
            return onCreate(*reinterpret_cast<const WindowParams*>(lp));
        case WM_DESTROY:
            onDestroy();
            return 0;
        case WM_NCDESTROY:
            onNcDestroy();
            return 0;
        case WM_CLOSE:
            onClose();
            return 0;
        case WM_PAINT:
            if (wp) onPaint(*reinterpret_cast<PaintContext*>(wp));
            return 0;
        case WM_ERASEBKGND:
            return wp && onEraseBackground(*reinterpret_cast<PaintContext*>(wp)) ? 1 : 0;
        case WM_TIMER:
            onTimer(wp);
            return 0;
        case WM_MOUSEMOVE:
            onMouseMove(keys, p);
            return 0;
        case WM_LBUTTONDOWN:
            onLButtonDown(keys, p);
            return 0;
        case WM_LBUTTONUP:
            onLButtonUp(keys, p);
            return 0;
        case WM_LBUTTONDBLCLK:
            onLButtonDblClk(keys, p);
            return 0;
        case WM_RBUTTONDOWN:
            onRButtonDown(keys, p);
            return 0;
        case WM_RBUTTONUP:
            onRButtonUp(keys, p);
            return 0;
        case WM_RBUTTONDBLCLK:
            onRButtonDblClk(keys, p);
            return 0;
        case WM_MBUTTONDOWN:
            onMButtonDown(keys, p);
            return 0;
        case WM_MBUTTONUP:
            onMButtonUp(keys, p);
            return 0;
        case WM_MOUSEWHEEL:
            if (onMouseWheel(loWord(wp), static_cast<int16_t>(hiWord(wp)), p)) return 0;
            return defaultProc(msg, wp, lp);
        case WM_KEYDOWN:
            onKeyDown(keys, loWord(static_cast<uintptr_t>(lp)), hiWord(static_cast<uintptr_t>(lp)));
            return 0;
        case WM_KEYUP:
            onKeyUp(keys, loWord(static_cast<uintptr_t>(lp)), hiWord(static_cast<uintptr_t>(lp)));
            return 0;
        case WM_CHAR:
            onChar(keys, loWord(static_cast<uintptr_t>(lp)), hiWord(static_cast<uintptr_t>(lp)));
            return 0;
        case WM_SETFOCUS:
            onSetFocus(static_cast<HWND>(wp));
            return 0;
        case WM_KILLFOCUS:
            onKillFocus(static_cast<HWND>(wp));
            return 0;
        case WM_ACTIVATE:
            onActivate(loWord(wp), static_cast<HWND>(lp), hiWord(wp) != 0);
            return 0;
        case WM_CAPTURECHANGED:
            onCaptureChanged(static_cast<HWND>(lp));
            return 0;
        case WM_SHOWWINDOW:
            onShowWindow(wp != 0);
            return 0;
        case WM_ENABLE:
            onEnable(wp != 0);
            return 0;
        case WM_MOVE:
            onMove(p);
            return 0;
        case WM_SIZE:
            onSize(keys, static_cast<int16_t>(lp & 0xFFFF),
                   static_cast<int16_t>((lp >> 16) & 0xFFFF));
            return 0;
        case WM_COMMAND: {
            bool handled = false;
            LRESULT r = onCommand(wp, lp, handled);
            return handled ? r : defaultProc(msg, wp, lp);
        }
        default: {
            bool handled = false;
            LRESULT r = onMessage(msg, wp, lp, handled);
            return handled ? r : defaultProc(msg, wp, lp);
        }
    }
}

LRESULT Window::defaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            return 1;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_CLOSE:
            destroyWindow();
            return 0;
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go to the parent, as on the desktop.
            if (HWND up = getParent(hwnd_)) return plat::sendMessage(up, msg, wp, lp);
            return 0;
        case WM_SETTEXT:
            return setWindowText(hwnd_, lp ? reinterpret_cast<const char*>(lp) : "") ? 1 : 0;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(getWindowText(hwnd_).size());
        case WM_GETTEXT: {
            if (wp == 0 || lp == 0) return 0;
            std::string t = getWindowText(hwnd_);
            size_t n = t.size() < wp - 1 ? t.size() : wp - 1;
            std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
            reinterpret_cast<char*>(lp)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        default:
            return 0;
    }
}

int Window::onCreate(const WindowParams&) {
    return 0;
}
void Window::onDestroy() {}
void Window::onNcDestroy() {}
void Window::postNcDestroy() {}
void Window::onClose() {
    destroyWindow();
}
void Window::onPaint(PaintContext&) {}

bool Window::onEraseBackground(PaintContext& pc) {
    auto colour = getClassBackground(hwnd_);
    if (!colour) return false;
    pc.fillRect(clientRect(), *colour);
    return true;
}

void Window::onTimer(uintptr_t) {}
void Window::onMouseMove(uint32_t, Point) {}
void Window::onLButtonDown(uint32_t, Point) {}
void Window::onLButtonUp(uint32_t, Point) {}
void Window::onLButtonDblClk(uint32_t, Point) {}
void Window::onRButtonDown(uint32_t, Point) {}
void Window::onRButtonUp(uint32_t, Point) {}
void Window::onRButtonDblClk(uint32_t, Point) {}
void Window::onMButtonDown(uint32_t, Point) {}
void Window::onMButtonUp(uint32_t, Point) {}
bool Window::onMouseWheel(uint32_t, int32_t, Point) {
    return false;
}
void Window::onKeyDown(uint32_t, uint32_t, uint32_t) {}
void Window::onKeyUp(uint32_t, uint32_t, uint32_t) {}
void Window::onChar(uint32_t, uint32_t, uint32_t) {}
void Window::onSetFocus(HWND) {}
void Window::onKillFocus(HWND) {}

void Window::onActivate(uint32_t state, HWND, bool minimized) {
    // An activated window takes the focus unless it already lies inside.
    if (state == WA_INACTIVE || minimized) return;
    HWND focus = getFocus();
    if (!focus || getTopLevel(focus) != hwnd_) setFocus(hwnd_);
}

void Window::onCaptureChanged(HWND) {}
void Window::onShowWindow(bool) {}
void Window::onEnable(bool) {}
void Window::onMove(Point) {}
void Window::onSize(uint32_t, int32_t, int32_t) {}
LRESULT Window::onCommand(WPARAM, LPARAM, bool&) {
    return 0;
}
LRESULT Window::onMessage(UINT, WPARAM, LPARAM, bool&) {
    return 0;
}

}  // namespace plat
