#pragma once
// The state of the window layer between Ui::init and Ui::shutdown (internal).
#include <deque>
#include <memory>
#include <thread>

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
    std::thread::id uiThread;
};

// Null outside Ui::init .. Ui::shutdown, and on threads other than the
// user-interface thread.
UiContext* uiContext();

}  // namespace plat
