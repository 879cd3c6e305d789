#include "platform/backend/sdl/SdlX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/sys/Timing.h"
#include "platform/ui/UiTrace.h"

namespace plat::sdl::x11 {
namespace {

Display* g_display = nullptr;
bool g_windowManager = false;
int g_shapeEvents = -1;  // -1 not asked yet, -2 the display has no Shape extension
std::atomic<int> g_wakeFd{-1};
int (*g_previousHandler)(Display*, XErrorEvent*) = nullptr;

// Requests about a window travel on their own and the window may be gone (or
// not mapped) when the server reads them: a wake-up message, a focus change,
// a shape. Such an error says nothing about the game; Xlib's default handler
// would end it, unsaved play and all.
int onError(Display* display, XErrorEvent* e) {
    const bool windowGone = e->error_code == BadWindow || e->error_code == BadDrawable;
    const bool notViewable = e->error_code == BadMatch && e->request_code == X_SetInputFocus;
    if (windowGone || notViewable) {
        uiTrace("x error passed over. code=%u request=%u.%u resource=0x%lx serial=%lu",
                static_cast<unsigned>(e->error_code), static_cast<unsigned>(e->request_code),
                static_cast<unsigned>(e->minor_code), e->resourceid, e->serial);
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, e) : 0;
}

bool windowOf(SDL_Window* w, Window& out) {
    if (!g_display || !w) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out = info.info.x11.window;
    return true;
}

// The window a window manager names as its own on the root window and on
// itself (_NET_SUPPORTING_WM_CHECK), as SDL decides whether one runs.
bool findWindowManager(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto named = [&](Window on) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        Window w = 0;
        if (XGetWindowProperty(d, on, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &left,
                               &data) == Success &&
            data) {
            if (items > 0 && format == 32) w = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return w;
    };
    const Window wm = named(DefaultRootWindow(d));
    return wm && named(wm) == wm;
}

Bool isMapNotify(Display*, XEvent* ev, XPointer arg) {
    return ev->type == MapNotify && ev->xmap.window == *reinterpret_cast<Window*>(arg);
}

}  // namespace

void start() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return;
    if (!g_previousHandler) g_previousHandler = XSetErrorHandler(onError);
    if (g_wakeFd.load() < 0) g_wakeFd.store(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
}

bool attach(SDL_Window* w) {
    if (g_display) return true;
    if (g_wakeFd.load() < 0) return false;  // not started on X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    g_display = info.info.x11.display;
    g_windowManager = findWindowManager(g_display);
    return true;
}

bool attached() {
    return g_display != nullptr;
}

bool hasWindowManager() {
    return g_windowManager;
}

void wait(uint32_t ms) {
    if (!g_display) return;
    // What SDL has read already, and what Xlib has read but SDL not yet, is
    // there now; only then is the connection's descriptor worth a wait.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    XFlush(g_display);
    if (XEventsQueued(g_display, QueuedAfterReading) > 0) return;
    pollfd fds[2] = {{ConnectionNumber(g_display), POLLIN, 0}, {g_wakeFd.load(), POLLIN, 0}};
    const int timeout = ms == INFINITE ? -1 : static_cast<int>(std::min<uint32_t>(ms, INT_MAX));
    if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
        uint64_t count = 0;
        if (read(fds[1].fd, &count, sizeof count) < 0) count = 0;  // nothing to take
    }
}

void wake() {
    const int fd = g_wakeFd.load();
    if (fd < 0) return;
    const uint64_t one = 1;
    // A full counter (never in practice) still leaves the descriptor readable.
    if (write(fd, &one, sizeof one) < 0) return;
}

bool showWithoutFocus(SDL_Window* w) {
    Window xw = 0;
    if (g_windowManager || !windowOf(w, xw)) return false;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) return true;
    XMapRaised(g_display, xw);
    // Waits, as SDL_ShowWindow does, until the window is mapped, but leaves
    // the notice queued: SDL marks the window shown when it reads it.
    XEvent ev;
    XPeekIfEvent(g_display, &ev, isMapNotify, reinterpret_cast<XPointer>(&xw));
    SDL_PumpEvents();
    return true;
}

void focusOnMap(SDL_Window* w, bool focus) {
    Window xw = 0;
    if (!windowOf(w, xw)) return;
    const Atom userTime = XInternAtom(g_display, "_NET_WM_USER_TIME", False);
    if (focus) {
        XDeleteProperty(g_display, xw, userTime);
    } else {
        const long zero = 0;
        XChangeProperty(g_display, xw, userTime, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&zero), 1);
    }
}

void setOwner(SDL_Window* w, SDL_Window* owner) {
    Window xw = 0, xo = 0;
    if (!windowOf(w, xw)) return;
    if (owner && windowOf(owner, xo))
        XSetTransientForHint(g_display, xw, xo);
    else
        XDeleteProperty(g_display, xw, XA_WM_TRANSIENT_FOR);
}

bool setShape(SDL_Window* w, const std::vector<Rect>* rects) {
    Window xw = 0;
    if (!windowOf(w, xw)) return false;
    if (g_shapeEvents == -1) {
        int errors = 0;
        if (!XShapeQueryExtension(g_display, &g_shapeEvents, &errors)) {
            g_shapeEvents = -2;
            uiTrace("failed shape window. the display has no Shape extension");
        }
    }
    if (g_shapeEvents == -2) return false;
    if (!rects) {
        XShapeCombineMask(g_display, xw, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        // The protocol's rectangles are 16-bit; a window is never larger.
        auto clamp16 = [](int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); };
        std::vector<XRectangle> xr;
        xr.reserve(rects->size());
        for (const Rect& r : *rects) {
            if (r.width() <= 0 || r.height() <= 0) continue;
            XRectangle x;
            x.x = static_cast<short>(clamp16(r.left, SHRT_MIN, SHRT_MAX));
            x.y = static_cast<short>(clamp16(r.top, SHRT_MIN, SHRT_MAX));
            x.width = static_cast<unsigned short>(clamp16(r.width(), 0, USHRT_MAX));
            x.height = static_cast<unsigned short>(clamp16(r.height(), 0, USHRT_MAX));
            xr.push_back(x);
        }
        XShapeCombineRectangles(g_display, xw, ShapeBounding, 0, 0, xr.data(),
                                static_cast<int>(xr.size()), ShapeSet, Unsorted);
    }
    XFlush(g_display);
    return true;
}

}  // namespace plat::sdl::x11
