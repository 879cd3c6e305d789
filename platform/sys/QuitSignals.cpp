#include "platform/sys/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace plat {
namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_count{0};
std::atomic<bool> g_pending{false};
std::mutex g_mutex;
QuitSignals::Callback g_callback;

void endAsUnhandled(int sig) {
    signal(sig, SIG_DFL);
    raise(sig);
}

extern "C" void onQuitSignal(int sig) {
    const int saved = errno;
    g_count.fetch_add(1);
    // The first request did not end the program: this one ends it at once.
    if (g_pending.exchange(true)) endAsUnhandled(sig);
    const unsigned char byte = static_cast<unsigned char>(sig);
    if (write(g_pipe[1], &byte, 1) != 1) endAsUnhandled(sig);
    errno = saved;
}

void watch() {
    for (;;) {
        unsigned char sig = 0;
        const ssize_t n = read(g_pipe[0], &sig, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return;
        QuitSignals::Callback callback;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            callback = g_callback;
        }
        if (!callback || !callback(sig)) endAsUnhandled(sig);
    }
}

}  // namespace

bool QuitSignals::install(Callback callback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_callback = std::move(callback);
    if (g_pipe[0] >= 0) return true;
    if (pipe2(g_pipe, O_CLOEXEC) != 0) return false;
    std::thread(watch).detach();
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    return true;
}

int QuitSignals::count() {
    return g_count.load();
}

}  // namespace plat
