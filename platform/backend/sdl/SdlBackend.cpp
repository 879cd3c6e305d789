#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/sdl/SdlKeys.h"
#include "platform/backend/sdl/SdlPad.h"
#include "platform/backend/sdl/SdlX11.h"
#include "platform/sys/Timing.h"
#include "platform/text/Cp932.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

struct SdlScreen {
    SDL_Window* window = nullptr;
    // Our surface's pixels as SDL sees them (it owns none), and the window's
    // framebuffer that was last drawn into with its size: a new one (SDL
    // makes one when the window's size changes) holds nothing yet.
    SDL_Surface* frame = nullptr;
    SDL_Surface* target = nullptr;
    int targetW = 0;
    int targetH = 0;
    std::string title;
    bool framed = false;
    bool noActivate = false;
    std::optional<std::vector<Rect>> shape;
};

int atLeastOne(int32_t v) {
    return v > 0 ? v : 1;
}

class SdlBackend : public Backend {
public:
    SdlBackend(uint32_t wakeEvent, bool visible) : wakeEvent_(wakeEvent), visible_(visible) {}
    ~SdlBackend() override {
        for (auto& [hwnd, s] : screens_) release(s);
        sdl::padShutdown();
        // SDL's video stays up until the process ends: quitting it unloads the
        // display libraries, which lose track of memory they still hold, and a
        // later init finds it ready.
    }

    BackendKind kind() const override { return BackendKind::Sdl; }
    bool showsWindows() const override { return visible_; }

    bool createWindow(HWND hwnd, const Rect& rect, const std::string& title, bool framed) override {
        SdlScreen s;
        s.title = title;
        s.framed = framed;
        // Pop-up menus and lists: the display gives them no decorations and
        // they are always shown without the keyboard focus.
        s.noActivate = (getWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
        if (!open(s, rect)) return false;
        sdl::x11::attach(s.window);
        ids_[SDL_GetWindowID(s.window)] = hwnd;
        screens_[hwnd] = s;
        return true;
    }

    void destroyWindow(HWND hwnd) override {
        auto it = screens_.find(hwnd);
        if (it == screens_.end()) return;
        const bool hadFocus = SDL_GetKeyboardFocus() == it->second.window;
        ids_.erase(SDL_GetWindowID(it->second.window));
        release(it->second);
        screens_.erase(it);
        if (hadFocus) refocus();
    }

    void showWindow(HWND hwnd, bool show, bool activate) override {
        SdlScreen* s = find(hwnd);
        if (!s) return;
        if (show) {
            // Read by a window manager when the window is mapped.
            const HWND ownedBy = getOwner(hwnd);
            const SdlScreen* owner = ownedBy ? find(getTopLevel(ownedBy)) : nullptr;
            sdl::x11::setOwner(s->window, owner ? owner->window : nullptr);
            const bool quiet = !activate || s->noActivate;
            sdl::x11::focusOnMap(s->window, !quiet);
            if (quiet && sdl::x11::showWithoutFocus(s->window)) return;
            SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, quiet ? "1" : "0");
            SDL_ShowWindow(s->window);
            return;
        }
        const bool hadFocus = SDL_GetKeyboardFocus() == s->window;
        SDL_HideWindow(s->window);
        if (hadFocus) refocus();
    }

    void moveWindow(HWND hwnd, const Rect& rect) override {
        SdlScreen* s = find(hwnd);
        if (!s) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(s->window, &w, &h);
        const bool sized = w != atLeastOne(rect.width()) || h != atLeastOne(rect.height());
        if (sized && !(SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN)) {
            // A window sized before it is first shown (a dialog laid out for
            // its text, a drop-down list) is made anew at that size: SDL would
            // keep drawing into the old size until the display confirmed the
            // change, and the box showed only its first corner.
            SdlScreen fresh = *s;
            if (open(fresh, rect)) {
                if (fresh.shape) sdl::x11::setShape(fresh.window, &*fresh.shape);
                ids_.erase(SDL_GetWindowID(s->window));
                release(*s);
                *s = fresh;
                ids_[SDL_GetWindowID(s->window)] = hwnd;
                return;
            }
        }
        SDL_SetWindowPosition(s->window, rect.left, rect.top);
        if (sized) SDL_SetWindowSize(s->window, atLeastOne(rect.width()), atLeastOne(rect.height()));
    }

    void setTitle(HWND hwnd, const std::string& title) override {
        if (SdlScreen* s = find(hwnd)) {
            s->title = title;
            SDL_SetWindowTitle(s->window, text::toUtf8(title).c_str());
        }
    }

    void setShape(HWND hwnd, const Region* region) override {
        SdlScreen* s = find(hwnd);
        if (!s) return;
        if (region)
            s->shape = region->rects();
        else
            s->shape.reset();
        sdl::x11::setShape(s->window, s->shape ? &*s->shape : nullptr);
    }

    // Only the changed part goes to the display: copied into the window's
    // framebuffer (memory shared with the display where it can be) and sent.
    void present(HWND hwnd, const Surface& surface, const Rect& dirty) override {
        SdlScreen* s = find(hwnd);
        if (!s || surface.isEmpty()) return;
        SDL_Surface* target = SDL_GetWindowSurface(s->window);
        if (!target) {
            uiTrace("failed SDL_GetWindowSurface. %s", SDL_GetError());
            return;
        }
        if (!s->frame || s->frame->pixels != surface.data() || s->frame->w != surface.width() ||
            s->frame->h != surface.height()) {
            if (s->frame) SDL_FreeSurface(s->frame);
            // 0x00RRGGBB words are SDL's RGB888.
            s->frame = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(surface.data()), surface.width(), surface.height(), 32,
                surface.width() * 4, SDL_PIXELFORMAT_RGB888);
            if (!s->frame) {
                uiTrace("failed SDL_CreateRGBSurfaceWithFormatFrom. %s", SDL_GetError());
                return;
            }
            s->target = nullptr;
        }
        const bool same = s->target == target && s->targetW == target->w && s->targetH == target->h;
        Rect area = same ? dirty : surface.bounds();
        area = area.intersect(surface.bounds()).intersect(Rect{0, 0, target->w, target->h});
        s->target = target;
        s->targetW = target->w;
        s->targetH = target->h;
        if (area.isEmpty()) return;
        SDL_Rect r{area.left, area.top, area.width(), area.height()};
        SDL_Rect to = r;
        if (SDL_BlitSurface(s->frame, &r, target, &to) != 0 ||
            SDL_UpdateWindowSurfaceRects(s->window, &r, 1) != 0)
            uiTrace("failed present. %s", SDL_GetError());
    }

    Rect frameExtents(HWND hwnd) const override {
        auto it = screens_.find(hwnd);
        int top = 0, left = 0, bottom = 0, right = 0;
        // Known once a window manager has framed the window; none without one.
        if (it == screens_.end() ||
            SDL_GetWindowBordersSize(it->second.window, &top, &left, &bottom, &right) != 0)
            return {};
        return {left, top, right, bottom};
    }

    Rect workArea() const override {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0)
            return {0, 0, 640, 480};
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    }

    void pollInput(std::vector<InputEvent>& out) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) translate(ev, out);
    }

    // Where the keyboard should be now: the window layer's active window.
    // Without a window manager SDL focuses every window it shows with its
    // activation and, when that window goes, nothing; the keys must come back.
    void refocus() {
        const HWND active = getActiveWindow();
        SdlScreen* s = find(active);
        if (s && !s->noActivate && (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN))
            SDL_SetWindowInputFocus(s->window);
    }

    // True when the window holding the keyboard is one of ours: focus moved
    // inside the program, which the window layer tracks itself.
    bool focusStaysInside() const {
        SDL_Window* w = SDL_GetKeyboardFocus();
        return w && ids_.count(SDL_GetWindowID(w)) != 0;
    }

    void waitForInput(uint32_t ms) override {
        // SDL polls while it has joysticks, and then never sends its wake-up
        // to a window; otherwise we wait on the display ourselves (SdlX11.h).
        if (sdl::x11::attached() && !sdl::padsNeedPolling()) {
            sdl::x11::wait(ms);
            return;
        }
        if (ms == INFINITE)
            SDL_WaitEvent(nullptr);
        else
            SDL_WaitEventTimeout(nullptr, ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms));
    }

    void wake() override {
        sdl::x11::wake();
        // For SDL's own wait (joysticks, other video drivers).
        SDL_Event ev{};
        ev.type = wakeEvent_;
        SDL_PushEvent(&ev);
    }

private:
    // The SDL window of s at rect (hidden); false when it cannot be made.
    static bool open(SdlScreen& s, const Rect& rect) {
        uint32_t flags =
            SDL_WINDOW_HIDDEN | (s.framed ? 0 : SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
        if (s.noActivate) flags |= SDL_WINDOW_POPUP_MENU;
        s.window = SDL_CreateWindow(text::toUtf8(s.title).c_str(), rect.left, rect.top,
                                    atLeastOne(rect.width()), atLeastOne(rect.height()), flags);
        if (!s.window) {
            uiTrace("failed SDL_CreateWindow. %s", SDL_GetError());
            return false;
        }
        s.frame = nullptr;
        s.target = nullptr;
        s.targetW = s.targetH = 0;
        return true;
    }

    static void release(SdlScreen& s) {
        if (s.frame) SDL_FreeSurface(s.frame);
        if (s.window) SDL_DestroyWindow(s.window);
        s = {};
    }

    SdlScreen* find(HWND hwnd) {
        auto it = screens_.find(hwnd);
        return it == screens_.end() ? nullptr : &it->second;
    }

    HWND windowOf(uint32_t id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? 0 : it->second;
    }

    static uint32_t modifiers(SDL_Keymod m) {
        return ((m & KMOD_SHIFT) ? MOD_SHIFT : 0u) | ((m & KMOD_CTRL) ? MOD_CONTROL : 0u) |
               ((m & KMOD_ALT) ? MOD_ALT : 0u);
    }

    static MouseButton button(uint8_t b) {
        return b == SDL_BUTTON_RIGHT    ? MouseButton::Right
               : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                        : MouseButton::Left;
    }

    void translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        if (sdl::padEvent(ev)) return;  // the pad poller reads those
        InputEvent e;
        e.modifiers = modifiers(SDL_GetModState());
        switch (ev.type) {
            case SDL_MOUSEMOTION:
                e.type = InputType::MouseMove;
                e.window = windowOf(ev.motion.windowID);
                e.pos = {ev.motion.x, ev.motion.y};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT &&
                    ev.button.button != SDL_BUTTON_MIDDLE)
                    return;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputType::MouseDown : InputType::MouseUp;
                e.window = windowOf(ev.button.windowID);
                e.pos = {ev.button.x, ev.button.y};
                e.button = button(ev.button.button);
                break;
            case SDL_MOUSEWHEEL: {
                e.type = InputType::Wheel;
                e.window = windowOf(ev.wheel.windowID);
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                e.pos = {x, y};
                int32_t notches =
                    ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                e.wheelDelta = notches * WHEEL_DELTA;
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SdlKey k = sdlKeyToVk(ev.key.keysym.sym);
                if (!k.vk) return;
                e.type = ev.type == SDL_KEYDOWN ? InputType::KeyDown : InputType::KeyUp;
                e.window = windowOf(ev.key.windowID);
                e.vk = k.vk;
                // The state when the key went down, not when its event is read:
                // a quick Alt+F is often released by then.
                e.modifiers = modifiers(static_cast<SDL_Keymod>(ev.key.keysym.mod));
                e.extended = k.extended;
                e.repeat = 1;
                break;
            }
            case SDL_TEXTINPUT:
                e.type = InputType::Text;
                e.window = windowOf(ev.text.windowID);
                e.text = text::fromUtf8(ev.text.text);
                break;
            case SDL_WINDOWEVENT:
                e.window = windowOf(ev.window.windowID);
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        e.type = InputType::Close;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        e.type = InputType::Expose;
                        break;
                    case SDL_WINDOWEVENT_LEAVE: {
                        // The display reports no motion outside the window:
                        // one move to where the pointer went tells a window
                        // holding the capture (a button lit while hovered)
                        // that it has left.
                        int gx = 0, gy = 0, wx = 0, wy = 0;
                        SDL_GetGlobalMouseState(&gx, &gy);
                        if (SDL_Window* w = SDL_GetWindowFromID(ev.window.windowID))
                            SDL_GetWindowPosition(w, &wx, &wy);
                        e.type = InputType::MouseMove;
                        e.pos = {gx - wx, gy - wy};
                        break;
                    }
                    case SDL_WINDOWEVENT_MOVED:
                        e.type = InputType::Moved;
                        e.pos = {ev.window.data1, ev.window.data2};
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        e.type = InputType::Activate;
                        e.active = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Lost to our own pop-up menu: the frame stays active.
                        if (focusStaysInside()) return;
                        e.type = InputType::Activate;
                        e.active = false;
                        break;
                    default:
                        return;
                }
                break;
            case SDL_QUIT:
                // The session or the system asks the program to end.
                postQuitMessage(0);
                return;
            default:
                return;  // our wake-ups and everything we do not use
        }
        if (e.window) out.push_back(std::move(e));
    }

    uint32_t wakeEvent_;
    bool visible_;
    std::map<HWND, SdlScreen> screens_;
    std::map<uint32_t, HWND> ids_;
};

}  // namespace

std::unique_ptr<Backend> createSdlBackend() {
    // Signals are the window layer's (see QuitSignals); closing the last
    // window is the window's own close request, not a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click on a window without the focus is the window's as well as the
    // window manager's (which focuses it): SDL drops it by default, and a
    // speech balloon waiting for its click, or the debugger's Stop, never
    // heard the first one.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // We draw every pixel in software; an accelerated window surface would
    // load a GL driver (and its worker threads) only to copy our frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a display named, probing for one only prints the display
    // libraries' complaints on the terminal.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        uiTrace("failed SDL video. no display (DISPLAY and WAYLAND_DISPLAY unset)");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        uiTrace("failed SDL video. %s", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a player
    // would see no window at all, so that counts as failure unless asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool drawsNowhere =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (drawsNowhere && !SDL_getenv("SDL_VIDEODRIVER")) {
        uiTrace("failed SDL video. no display (driver=%s)", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    uint32_t wake = SDL_RegisterEvents(1);
    if (wake == static_cast<uint32_t>(-1)) {
        uiTrace("failed SDL_RegisterEvents. %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    sdl::x11::start();
    return std::make_unique<SdlBackend>(wake, !drawsNowhere);
}

}  // namespace plat
