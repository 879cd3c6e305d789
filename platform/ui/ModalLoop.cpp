#include "platform/ui/ModalLoop.h"

#include <mutex>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

struct Frame {
    HWND dialog;
    bool done;
    int32_t result;
};

std::mutex g_hookMutex;
ModalAnswerHook g_answerHook;
ModalIdleHook g_idleHook;
std::vector<Frame> g_frames;  // user-interface thread only

// Virtual time a headless modal loop may spend waiting for timers alone.
constexpr uint32_t kHeadlessLimitMs = 10 * 60 * 1000;

bool frameDone(size_t index) {
    return g_frames[index].done || !isWindow(g_frames[index].dialog);
}

}  // namespace

void ModalLoop::setAnswerHook(ModalAnswerHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_answerHook = std::move(hook);
}

std::optional<int32_t> ModalLoop::askAnswerHook(const ModalRequest& request) {
    ModalAnswerHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_answerHook;
    }
    return hook ? hook(request) : std::nullopt;
}

void ModalLoop::setIdleHook(ModalIdleHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_idleHook = std::move(hook);
}

int32_t ModalLoop::run(HWND dialog) {
    if (!isWindow(dialog) || !Ui::isInitialized()) return -1;
    const HWND owner = getOwner(dialog);
    const bool disableOwner = owner && isWindowEnabled(owner);
    if (disableOwner) enableWindow(owner, false);
    g_frames.push_back({dialog, false, -1});
    const size_t index = g_frames.size() - 1;
    if (isWindowVisible(dialog)) setActiveWindow(dialog);

    MessageQueue& q = MessageQueue::instance();
    const uint32_t started = Clock::now();
    bool quit = false;
    int32_t quitCode = 0;
    for (;;) {
        Ui::pump();
        if (frameDone(index)) break;
        if (q.takeQuit(quitCode)) {
            quit = true;
            break;
        }
        if (Ui::hasWork()) continue;
        ModalIdleHook idle;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            idle = g_idleHook;
        }
        if (idle) {
            idle(dialog);
            if (frameDone(index)) break;
            if (Ui::hasWork()) continue;
        }
        if (Ui::backendKind() == BackendKind::Headless &&
            (!Ui::hasTimers() || Clock::now() - started >= kHeadlessLimitMs)) {
            // Nothing but another thread could still change anything here, or
            // only timers have run for a long stretch of virtual time.
            uiTrace("modal loop has nothing to wait for. dialog=%u cancelled", dialog);
            g_frames[index].done = true;
            g_frames[index].result = IDCANCEL;
            break;
        }
        Ui::waitForWork();
    }
    const int32_t result = g_frames[index].result;
    g_frames.erase(g_frames.begin() + static_cast<std::ptrdiff_t>(index));
    if (disableOwner && isWindow(owner)) {
        enableWindow(owner, true);
        setActiveWindow(owner);
    }
    if (quit) postQuitMessage(quitCode);
    return result;
}

bool ModalLoop::end(HWND dialog, int32_t result) {
    for (auto it = g_frames.rbegin(); it != g_frames.rend(); ++it)
        if (it->dialog == dialog && !it->done) {
            it->done = true;
            it->result = result;
            return true;
        }
    return false;
}

int ModalLoop::depth() {
    return static_cast<int>(g_frames.size());
}

}  // namespace plat
