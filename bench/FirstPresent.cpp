// Preloaded into a program that shows its frames through SDL2, this notes
// when the first frame reaches the display: at the end of the program's first
// present it writes CLOCK_MONOTONIC in nanoseconds to the file named by
// QV_FIRST_PRESENT_FILE and ends the process. The caller takes the clock just
// before it starts the program, so the difference is the time from start to
// first frame, whatever the program loads on the way.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void noteAndEnd() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const char* path = std::getenv("QV_FIRST_PRESENT_FILE");
    if (!path) return;
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%lld\n",
                                static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (write(fd, text, static_cast<size_t>(n)) != n) {
        }
        close(fd);
    }
    _exit(0);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    real(renderer);
    noteAndEnd();
}

__attribute__((visibility("default"))) int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int rc = real(window);
    noteAndEnd();
    return rc;
}

__attribute__((visibility("default"))) int SDL_UpdateWindowSurfaceRects(SDL_Window* window,
                                                                        const SDL_Rect* rects,
                                                                        int count) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>(
        "SDL_UpdateWindowSurfaceRects");
    const int rc = real(window, rects, count);
    noteAndEnd();
    return rc;
}
}
