#pragma once
// Start, pump and stop of the window layer. The thread that calls init becomes
// the user-interface thread, which owns every window.
//
// One pump handles, in this order: the due socket notices (platform/net),
// messages sent from other threads, posted
// messages, input; then it paints everything invalidated so far in one pass;
// then each due window timer fires once; what those timers caused (their
// messages and invalidations) is handled and painted; last the idle tasks
// queued before the pump began run, and what they caused is handled and
// painted before the pump returns.
#include <cstdint>
#include <functional>

#include "platform/Api.h"
#include "platform/ui/Backend.h"
#include "platform/ui/InputEvent.h"

namespace plat {

class PLAT_API Ui {
public:
    // The backend named by QV_BACKEND ("headless" or "sdl"; unset means sdl).
    static bool init();
    // The headless backend switches plat::Clock to the virtual clock.
    static bool init(BackendKind kind);
    // Destroys every window; senders still waiting get 0.
    static void shutdown();
    static bool isInitialized();
    static BackendKind backendKind();
    static Backend* backend();

    // Queues an input record as if the backend had reported it, on any
    // backend; handled by the next pump.
    static void postInput(const InputEvent& e);

    // One pump as above, without waiting; answers how many messages and input
    // records it handled.
    static int pump();
    // True when a pump would find messages or input.
    static bool hasWork();
    // Blocks until there is work, the next timer is due, or another thread posts.
    // On the virtual clock the wait for a timer advances the clock to it.
    static void waitForWork();
    // Other threads blocked in sendMessage, waiting for this thread.
    static int waitingSenders();
    // True while a window timer or a multimedia timer runs.
    static bool hasTimers();
    // Pumps until postQuitMessage; answers its code.
    static int32_t runMessageLoop();

    // Work done in slices when the loop has nothing else to do, as a desktop
    // program's idle handler is: one slice per pump, after everything the
    // pump handles, so a long job never keeps windows, input, timers or a
    // quit request waiting. A task with more to do posts its next slice.
    // While a task waits, waitForWork does not block. User-interface thread
    // only; answers the task's id, 0 when no window layer runs.
    using IdleTask = std::function<void()>;
    static uint64_t postIdle(IdleTask task);
    // Drops a task that has not run; false when there is none of that id.
    static bool cancelIdle(uint64_t id);

    // Most messages and input records one pump handles, so that windows that
    // keep posting to themselves cannot hold the loop.
    static constexpr int kMaxPerPump = 100000;
};

}  // namespace plat
