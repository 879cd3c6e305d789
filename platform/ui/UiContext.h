#pragma once
// The state of the window layer between Ui::init and Ui::shutdown (internal).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "platform/ui/Backend.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Painter.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowTimers.h"

namespace plat {

struct UiContext {
    std::unique_ptr<Backend> backend;
    WindowManager windows;
    Painter painter;
    InputRouter input;
    WindowTimers timers;
    std::deque<InputEvent> pendingInput;
    // Ui::postIdle's tasks by id, oldest first.
    std::deque<std::pair<uint64_t, std::function<void()>>> idleTasks;
    uint64_t nextIdleId = 1;
    std::thread::id uiThread;
};

// Null outside Ui::init .. Ui::shutdown, and on threads other than the
// user-interface thread.
UiContext* uiContext();

}  // namespace plat
