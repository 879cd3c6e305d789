#include "platform/backend/sdl/SdlPad.h"

#include <SDL.h>

#include <map>
#include <mutex>

#include "platform/ui/UiTrace.h"

namespace plat::sdl {
namespace {

// SDL's axes run from -32768 to 32767; a reading runs from 0 to 65535.
constexpr uint32_t kAxisMax = 65535;
constexpr int kButtons = 4;

uint32_t axisReading(int16_t value) {
    return static_cast<uint32_t>(static_cast<int32_t>(value) + 32768);
}

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    uint32_t slot = 0;
    int16_t x = 0, y = 0;
    uint32_t buttons = 0;
    // The d-pad, as SDL_HAT_* bits; it wins over the stick while held.
    uint8_t hat = 0;

    PadReading reading() const {
        PadReading r;
        r.x = axisReading(x);
        r.y = axisReading(y);
        if (hat & SDL_HAT_LEFT) r.x = 0;
        if (hat & SDL_HAT_RIGHT) r.x = kAxisMax;
        if (hat & SDL_HAT_UP) r.y = 0;
        if (hat & SDL_HAT_DOWN) r.y = kAxisMax;
        r.buttons = buttons;
        return r;
    }
};

class SdlPads : public PadSource {
public:
    uint32_t deviceCount() override {
        std::lock_guard<std::mutex> lock(mutex_);
        uint32_t count = 0;
        for (const auto& [id, pad] : pads_) count = std::max(count, pad.slot + 1);
        return count;
    }
    bool read(uint32_t slot, PadReading& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        const Pad* pad = inSlot(slot);
        if (!pad) return false;
        out = pad->reading();
        return true;
    }
    bool caps(uint32_t slot, PadCaps& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inSlot(slot)) return false;
        out = PadCaps{0, kAxisMax, 0, kAxisMax};
        return true;
    }

    // UI thread from here on.
    void open(int deviceIndex) {
        Pad pad;
        if (SDL_IsGameController(deviceIndex)) {
            pad.controller = SDL_GameControllerOpen(deviceIndex);
            if (pad.controller) pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
        } else {
            pad.joystick = SDL_JoystickOpen(deviceIndex);
        }
        if (!pad.joystick) {
            uiTrace("failed open game pad. index=%d %s", deviceIndex, SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
        std::lock_guard<std::mutex> lock(mutex_);
        if (pads_.count(id)) {
            closeHandles(pad);  // SDL counts opens; this one is not needed
            return;
        }
        pad.slot = freeSlot();
        readNow(pad);
        pads_[id] = pad;
    }

    void close(SDL_JoystickID id) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pads_.find(id);
        if (it == pads_.end()) return;
        closeHandles(it->second);
        pads_.erase(it);
    }

    void closeAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, pad] : pads_) closeHandles(pad);
        pads_.clear();
    }

    bool event(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_JOYDEVICEADDED:
                open(ev.jdevice.which);
                return true;
            case SDL_JOYDEVICEREMOVED:
                close(ev.jdevice.which);
                return true;
            case SDL_CONTROLLERAXISMOTION:
                update(ev.caxis.which, true, [&](Pad& p) {
                    if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.x = ev.caxis.value;
                    if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p.y = ev.caxis.value;
                });
                return true;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                update(ev.cbutton.which, true, [&](Pad& p) {
                    const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                    const int bit = controllerButtonBit(ev.cbutton.button);
                    if (bit >= 0) setBit(p.buttons, 1u << bit, down);
                    const uint8_t hat = controllerHatBit(ev.cbutton.button);
                    if (hat) p.hat = static_cast<uint8_t>(down ? p.hat | hat : p.hat & ~hat);
                });
                return true;
            case SDL_JOYAXISMOTION:
                update(ev.jaxis.which, false, [&](Pad& p) {
                    if (ev.jaxis.axis == 0) p.x = ev.jaxis.value;
                    if (ev.jaxis.axis == 1) p.y = ev.jaxis.value;
                });
                return true;
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                update(ev.jbutton.which, false, [&](Pad& p) {
                    if (ev.jbutton.button < kButtons)
                        setBit(p.buttons, 1u << ev.jbutton.button, ev.type == SDL_JOYBUTTONDOWN);
                });
                return true;
            case SDL_JOYHATMOTION:
                update(ev.jhat.which, false, [&](Pad& p) {
                    if (ev.jhat.hat == 0) p.hat = ev.jhat.value;
                });
                return true;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERDEVICEREMAPPED:
            case SDL_JOYBALLMOTION:
            case SDL_JOYBATTERYUPDATED:
            case SDL_CONTROLLERTOUCHPADDOWN:
            case SDL_CONTROLLERTOUCHPADMOTION:
            case SDL_CONTROLLERTOUCHPADUP:
            case SDL_CONTROLLERSENSORUPDATE:
                return true;  // the joystick events above say all we use
            default:
                return false;
        }
    }

private:
    static void setBit(uint32_t& bits, uint32_t bit, bool on) {
        bits = on ? bits | bit : bits & ~bit;
    }

    static int controllerButtonBit(uint8_t button) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                return 0;
            case SDL_CONTROLLER_BUTTON_B:
                return 1;
            case SDL_CONTROLLER_BUTTON_X:
                return 2;
            case SDL_CONTROLLER_BUTTON_Y:
                return 3;
            default:
                return -1;
        }
    }

    static uint8_t controllerHatBit(uint8_t button) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return SDL_HAT_UP;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return SDL_HAT_DOWN;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return SDL_HAT_LEFT;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return SDL_HAT_RIGHT;
            default:
                return 0;
        }
    }

    // The state as it is now, for a pad just opened (it may be held already).
    static void readNow(Pad& p) {
        p.buttons = 0;
        if (p.controller) {
            p.x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
            p.y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
            for (uint8_t b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
                if (!SDL_GameControllerGetButton(p.controller,
                                                 static_cast<SDL_GameControllerButton>(b)))
                    continue;
                const int bit = controllerButtonBit(b);
                if (bit >= 0) p.buttons |= 1u << bit;
                p.hat |= controllerHatBit(b);
            }
            return;
        }
        p.x = SDL_JoystickNumAxes(p.joystick) > 0 ? SDL_JoystickGetAxis(p.joystick, 0) : 0;
        p.y = SDL_JoystickNumAxes(p.joystick) > 1 ? SDL_JoystickGetAxis(p.joystick, 1) : 0;
        for (int b = 0; b < kButtons && b < SDL_JoystickNumButtons(p.joystick); ++b)
            if (SDL_JoystickGetButton(p.joystick, b)) p.buttons |= 1u << b;
        p.hat = SDL_JoystickNumHats(p.joystick) > 0 ? SDL_JoystickGetHat(p.joystick, 0) : 0;
    }

    // A game controller's raw joystick events are the same input again, mapped
    // or not: only its controller events count.
    template <typename Change>
    void update(SDL_JoystickID id, bool fromController, Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pads_.find(id);
        if (it == pads_.end() || (it->second.controller != nullptr) != fromController) return;
        change(it->second);
    }

    static void closeHandles(Pad& p) {
        if (p.controller)
            SDL_GameControllerClose(p.controller);
        else if (p.joystick)
            SDL_JoystickClose(p.joystick);
        p.controller = nullptr;
        p.joystick = nullptr;
    }

    const Pad* inSlot(uint32_t slot) const {
        for (const auto& [id, pad] : pads_)
            if (pad.slot == slot) return &pad;
        return nullptr;
    }

    // The lowest slot no pad holds, as a driver hands out its ids.
    uint32_t freeSlot() const {
        uint32_t slot = 0;
        while (inSlot(slot)) ++slot;
        return slot;
    }

    std::mutex mutex_;
    std::map<SDL_JoystickID, Pad> pads_;
};

SdlPads& pads() {
    static SdlPads instance;
    return instance;
}

bool g_up = false;

}  // namespace

void padInit() {
    if (g_up) return;
    // A pad is read by polling, as the keyboard is not: a pad held while
    // another program has the focus still reads as held.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        uiTrace("failed SDL game controller. %s", SDL_GetError());
        return;
    }
    // Pads plugged in already arrive as SDL_JOYDEVICEADDED events.
    g_up = true;
}

void padShutdown() {
    if (!g_up) return;
    pads().closeAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_up = false;
}

bool padsNeedPolling() {
    // SDL's own test for a wait that polls.
    return SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_JoystickEventState(SDL_QUERY) == SDL_ENABLE &&
           SDL_NumJoysticks() > 0;
}

bool padEvent(const SDL_Event& ev) {
    return pads().event(ev);
}

PadSource& padSource() {
    if (!g_up) {
        padInit();
        // The pads plugged in already are there for the one who asked at
        // once, not only after the next pump: their arrivals are taken now.
        SDL_PumpEvents();
        SDL_Event ev;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) >
               0)
            pads().event(ev);
    }
    return pads();
}

}  // namespace plat::sdl
