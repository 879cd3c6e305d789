/*
 * Pushes one fixed pixel buffer through a texture to a window, frame after frame. open() builds
 * the chain of SDL objects and fills the buffer once; present() and show() rely on it having
 * succeeded. When open() fails part-way it leaves what it made in State, and the destructor
 * releases it.
 */
#include "bench/ReferencePresenter.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 640, kHeight = 480;

}  // namespace

struct ReferencePresenter::State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t* frame = nullptr;
    bool ownsVideo = false;
};

// Runs against the order of creation, since a renderer takes its textures with it. Video is shut
// down only if open() started it, so a host program's SDL keeps running.
ReferencePresenter::~ReferencePresenter() {
    if (!s_) return;
    std::free(s_->frame);
    if (s_->texture) SDL_DestroyTexture(s_->texture);
    if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
    if (s_->window) SDL_DestroyWindow(s_->window);
    if (s_->ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete s_;
}

bool ReferencePresenter::open() {
    s_ = new State;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            return false;
        }
        s_->ownsVideo = true;
    }
    s_->window = SDL_CreateWindow("frame reference", SDL_WINDOWPOS_UNDEFINED,
                                  SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    // A failed step leaves null for the later ones, so one test of the texture covers all three.
    s_->renderer =
        s_->window ? SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    s_->texture = s_->renderer ? SDL_CreateTexture(s_->renderer, SDL_PIXELFORMAT_RGB888,
                                                   SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                               : nullptr;
    if (!s_->texture) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    // aligned_alloc wants a multiple of the alignment: 4 * 640 * 480 = 1,228,800 = 64 * 19,200.
    s_->frame = static_cast<uint32_t*>(std::aligned_alloc(64, sizeof(uint32_t) * kWidth * kHeight));
    if (!s_->frame) return false;
    // The unsigned product wraps and the mask clears the top byte: pixel 1 gives 0x9E3779B9,
    // stored as 0x3779B9.
    for (int i = 0; i < kWidth * kHeight; ++i)
        s_->frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    return true;
}

// A close request does not cut the call short: the queue is emptied and the frame still presented.
bool ReferencePresenter::present() {
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
            open = false;
    SDL_UpdateTexture(s_->texture, nullptr, s_->frame, kWidth * 4);
    SDL_RenderClear(s_->renderer);
    SDL_RenderCopy(s_->renderer, s_->texture, nullptr, nullptr);
    SDL_RenderPresent(s_->renderer);
    return open;
}

void ReferencePresenter::show(bool on) {
    if (on)
        SDL_ShowWindow(s_->window);
    else
        SDL_HideWindow(s_->window);
}
