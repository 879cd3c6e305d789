#include "platform/ui/Ui.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/gfx/FaceTable.h"
#include "platform/net/AsyncSocket.h"
#include "platform/sys/Clock.h"
#include "platform/sys/QuitSignals.h"
#include "platform/sys/Timing.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/MultimediaTimers.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiTrace.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

UiContext* g_context = nullptr;

void dispatchPosted(const QueuedMessage& m) {
    // Posted to a window that is gone: dropped, as its handle is dead.
    if (WindowNode* n = g_context->windows.node(m.hwnd)) n->object->windowProc(m.msg, m.wp, m.lp);
}

int drain(int count) {
    MessageQueue& q = MessageQueue::instance();
    std::vector<InputEvent> polled;
    while (count < Ui::kMaxPerPump) {
        if (q.dispatchSent()) {
            ++count;
            continue;
        }
        QueuedMessage m;
        if (q.takePosted(m)) {
            dispatchPosted(m);
            ++count;
            continue;
        }
        if (g_context->pendingInput.empty()) {
            polled.clear();
            g_context->backend->pollInput(polled);
            g_context->pendingInput.insert(g_context->pendingInput.end(), polled.begin(),
                                           polled.end());
        }
        if (g_context->pendingInput.empty()) break;
        InputEvent e = std::move(g_context->pendingInput.front());
        g_context->pendingInput.pop_front();
        g_context->input.handle(e);
        ++count;
    }
    if (count >= Ui::kMaxPerPump) uiTrace("pump stopped after %d messages; the rest waits", count);
    return count;
}

// Runs the idle tasks queued before this call; those they post wait for the
// next pump.
int runIdleTasks() {
    const uint64_t last = g_context->nextIdleId - 1;
    int ran = 0;
    while (!g_context->idleTasks.empty() && g_context->idleTasks.front().first <= last) {
        Ui::IdleTask task = std::move(g_context->idleTasks.front().second);
        g_context->idleTasks.pop_front();
        task();
        ++ran;
    }
    return ran;
}

}  // namespace

UiContext* uiContext() {
    return g_context && g_context->uiThread == std::this_thread::get_id() ? g_context : nullptr;
}

bool Ui::init() {
    const char* env = std::getenv("QV_BACKEND");
    if (env && std::strcmp(env, "headless") == 0) return init(BackendKind::Headless);
    if (env && *env && std::strcmp(env, "sdl") != 0) {
        uiTrace("unknown backend QV_BACKEND=%s", env);
        return false;
    }
    return init(BackendKind::Sdl);
}

bool Ui::init(BackendKind kind) {
    if (g_context) {
        uiTrace("failed init ui. already initialised");
        return false;
    }
    // The display's first frame has text in it: fontconfig loads while the
    // display is opened, which is mostly waiting on the display server.
    if (kind == BackendKind::Sdl) FaceTable::preload();
    std::unique_ptr<Backend> backend =
        kind == BackendKind::Headless ? createHeadlessBackend() : createSdlBackend();
    if (!backend) {
        uiTrace("failed init ui. backend=%s", kind == BackendKind::Headless ? "headless" : "sdl");
        return false;
    }
    if (kind == BackendKind::Headless && !Clock::isVirtual()) Clock::setVirtual(true, 0);
    MultimediaTimers::instance();  // hooks the clock before any advance
    g_context = new UiContext;
    g_context->backend = std::move(backend);
    g_context->uiThread = std::this_thread::get_id();
    Backend* b = g_context->backend.get();
    MessageQueue::instance().open(g_context->uiThread, [b] { b->wake(); });
    // Ctrl+C and SIGTERM end the message loop (and every modal loop in it) as
    // a quit message does; without a running window layer they end the process.
    QuitSignals::install([](int) { return MessageQueue::instance().postQuit(0); });
    return true;
}

void Ui::shutdown() {
    if (!uiContext()) return;
    g_context->windows.destroyAll();
    MessageQueue::instance().close();
    delete g_context;
    g_context = nullptr;
}

bool Ui::isInitialized() {
    return uiContext() != nullptr;
}

BackendKind Ui::backendKind() {
    return g_context ? g_context->backend->kind() : BackendKind::Headless;
}

Backend* Ui::backend() {
    return uiContext() ? g_context->backend.get() : nullptr;
}

void Ui::postInput(const InputEvent& e) {
    if (uiContext()) g_context->pendingInput.push_back(e);
}

int Ui::pump() {
    if (!uiContext()) return 0;
    // Socket notices first, so what their handlers post is handled in this pump.
    int count = drain(AsyncSocket::pollAll());
    g_context->painter.paintAll();
    // Timers fire once per pump; what they cause is handled and painted too.
    if (g_context->timers.fireDue() > 0) {
        count = drain(count);
        g_context->painter.paintAll();
    }
    if (const int ran = runIdleTasks(); ran > 0) {
        count = drain(count + ran);
        g_context->painter.paintAll();
    }
    g_context->painter.presentDrawn();
    return count;
}

uint64_t Ui::postIdle(IdleTask task) {
    if (!uiContext() || !task) return 0;
    const uint64_t id = g_context->nextIdleId++;
    g_context->idleTasks.emplace_back(id, std::move(task));
    return id;
}

bool Ui::cancelIdle(uint64_t id) {
    if (!uiContext()) return false;
    auto& tasks = g_context->idleTasks;
    for (auto it = tasks.begin(); it != tasks.end(); ++it) {
        if (it->first != id) continue;
        tasks.erase(it);
        return true;
    }
    return false;
}

bool Ui::hasWork() {
    if (!uiContext()) return false;
    // Input first: looking for it may take the wake-up of a post or a socket
    // out of the backend, and what it announced must still be seen here.
    std::vector<InputEvent> polled;
    g_context->backend->pollInput(polled);
    g_context->pendingInput.insert(g_context->pendingInput.end(), polled.begin(), polled.end());
    if (!g_context->pendingInput.empty() || !g_context->idleTasks.empty()) return true;
    if (MessageQueue::instance().hasWork() || AsyncSocket::isDue()) return true;
    for (HWND t : g_context->windows.topLevels()) {
        const WindowNode* n = g_context->windows.node(t);
        if (!n->dirty.isEmpty() || !n->dirtyChildren.empty()) return true;
    }
    uint32_t ms = 0;
    return g_context->timers.nextDue(ms) && ms == 0;
}

void Ui::waitForWork() {
    if (!uiContext() || hasWork()) return;
    uint32_t wait = INFINITE;
    uint32_t ms = 0;
    if (g_context->timers.nextDue(ms)) wait = ms;
    if (Clock::isVirtual() && MultimediaTimers::instance().nextDue(Clock::now(), wait, ms) &&
        ms < wait)
        wait = ms;
    g_context->backend->waitForInput(wait);
}

int Ui::waitingSenders() {
    return MessageQueue::instance().waitingSenders();
}

bool Ui::hasTimers() {
    if (!uiContext()) return false;
    uint32_t ms = 0;
    return g_context->timers.nextDue(ms) ||
           MultimediaTimers::instance().nextDue(Clock::now(), INFINITE, ms);
}

int32_t Ui::runMessageLoop() {
    if (!uiContext()) return -1;
    MessageQueue& q = MessageQueue::instance();
    for (;;) {
        pump();
        int32_t code = 0;
        if (q.takeQuit(code)) return code;
        waitForWork();
    }
}

}  // namespace plat
