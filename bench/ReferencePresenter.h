#pragma once
// The least an SDL2 program does to show a 640 x 480 picture: a window, a
// software renderer and a streaming texture, and per frame an upload of a
// 64-byte-aligned buffer of 0x00RRGGBB words and a present, with the window
// framebuffer's acceleration off as the game's backend has it. It is the
// reference the game's frames are measured against, in a program of its own
// (FrameReference.cpp) and beside the game in one process (FrameBench.cpp).
#include <cstdint>

class ReferencePresenter {
public:
    ReferencePresenter() = default;
    ReferencePresenter(const ReferencePresenter&) = delete;
    ReferencePresenter& operator=(const ReferencePresenter&) = delete;
    ~ReferencePresenter();

    // Initialises SDL's video when nothing has; false (with SDL's reason on
    // standard error) when the window cannot be made.
    bool open();
    // Uploads the frame and presents it; events waiting are taken first.
    // False once the window was asked to close.
    bool present();
    void show(bool on);

private:
    struct State;
    State* s_ = nullptr;
};
