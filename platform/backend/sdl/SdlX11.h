#pragma once
// What the SDL backend does on X11 beyond what SDL2 does itself:
// - its own wait for the display connection and its own cross-thread wake-up,
//   in place of SDL_WaitEvent's, which sends a message to SDL's newest window:
//   a pop-up menu that is destroyed while the message travels makes the
//   server answer with an error;
// - an X error handler that traces the errors about windows already gone and
//   passes over them instead of ending the process (Xlib's default);
// - showing a window without moving the keyboard to it, with or without a
//   window manager;
// - window shapes (the X Shape extension).
// Every function but wake() runs on the user-interface thread; on another
// video driver they do nothing and answer false.
#include <cstdint>
#include <vector>

#include "platform/ui/Types.h"

struct SDL_Window;

namespace plat::sdl::x11 {

// Once SDL's video is up: the error handler, and the wake-up descriptor.
void start();
// Takes the display connection from w (the first window SDL made); true on X11.
bool attach(SDL_Window* w);
bool attached();
// True when a window manager runs on the display (checked when attached, as
// SDL itself checks once at start).
bool hasWindowManager();

// Blocks until the display has input for SDL, wake() is called or ms pass;
// INFINITE waits without a limit.
void wait(uint32_t ms);
// Safe from any thread.
void wake();

// Maps w as SDL_ShowWindow would, but leaves the keyboard focus where it is:
// without a window manager SDL gives the focus to every window it shows, and
// the focus change makes it report the keys still held (Alt of Alt+F) as
// pressed again. False when a window manager runs (it decides; see
// focusOnMap) or not on X11.
bool showWithoutFocus(SDL_Window* w);
// Tells a window manager whether to give w the focus when it is next mapped
// (_NET_WM_USER_TIME 0 asks it not to).
void focusOnMap(SDL_Window* w, bool focus);

// Tells a window manager that w belongs to owner (null: to nobody), so that
// it keeps w above owner when owner is raised, as an owned window stays.
void setOwner(SDL_Window* w, SDL_Window* owner);

// Shapes w to the union of rects (window coordinates); null removes the shape.
bool setShape(SDL_Window* w, const std::vector<Rect>* rects);

}  // namespace plat::sdl::x11
