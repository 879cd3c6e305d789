#pragma once
// The display's game pads for the game pad poller: SDL game controllers (the
// left stick and the d-pad, buttons A, B, X, Y) and plain joysticks (axes 0
// and 1 and hat 0, buttons 1-4), in slots 0, 1, ... in the order they were
// plugged in. The user-interface thread keeps the readings from SDL's events;
// the poll thread only reads them, so it never calls into SDL.
#include "platform/ui/GamePad.h"

union SDL_Event;

namespace plat::sdl {

// Opens the pads' subsystem; without it no pad is found. padSource opens it
// the first time the poller asks: scanning the devices (and loading udev) is
// no part of the program's start-up.
void padInit();
// Closes every pad.
void padShutdown();
// True while SDL's own wait for events polls, as it does while it has
// joysticks (their devices are read when it pumps).
bool padsNeedPolling();
// Takes an event that concerns a pad; false for any other.
bool padEvent(const SDL_Event& ev);
// User-interface thread.
PadSource& padSource();

}  // namespace plat::sdl
