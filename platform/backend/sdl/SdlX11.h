#pragma once
// What the SDL backend does on X11 beyond what SDL2 does itself:
// - its own wait for the display connection and its own cross-thread wake-up,
//   in place of SDL_WaitEvent's, which sends a message to SDL's newest window:
//   a pop-up menu that is destroyed while the message travels makes the
//   server answer with an error;
// - an X error handler that traces the errors about windows already gone and
//   passes over them instead of ending the process (Xlib's default).
// Every function but wake() runs on the user-interface thread; on another
// video driver they do nothing and answer false.
#include <cstdint>

struct SDL_Window;

namespace plat::sdl::x11 {

// Once SDL's video is up: the error handler, and the wake-up descriptor.
void start();
// Takes the display connection from w (the first window SDL made); true on X11.
bool attach(SDL_Window* w);
bool attached();

// Blocks until the display has input for SDL, wake() is called or ms pass;
// INFINITE waits without a limit.
void wait(uint32_t ms);
// Safe from any thread.
void wake();

}  // namespace plat::sdl::x11
