#pragma once
// The user-interface thread's queue: messages sent from other threads (each
// sender waits for its answer) and posted messages. It outlives Ui::shutdown so
// that other threads may call into it at any time; while closed it refuses
// posts and answers sends with 0.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/Types.h"

namespace plat {

struct QueuedMessage {
    HWND hwnd = 0;
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
};

class MessageQueue {
public:
    static MessageQueue& instance();

    void open(std::thread::id uiThread, std::function<void()> wake);
    // Answers every waiting sender with 0 and drops the posted messages.
    void close();
    bool isUiThread() const;

    bool post(const QueuedMessage& m);
    // From another thread: blocks until the user-interface thread answers.
    LRESULT sendAndWait(const QueuedMessage& m);
    // False when the queue is closed (no user interface runs).
    bool postQuit(int32_t code);
    // Wakes the user-interface thread's wait without queueing anything.
    void wake();

    // User-interface thread side.
    bool dispatchSent();
    bool takePosted(QueuedMessage& m);
    // Takes out every posted message to hwnd for which which(msg, wParam)
    // answers true, in order. which runs with the queue held.
    std::vector<QueuedMessage> takePosted(HWND hwnd,
                                          const std::function<bool(UINT, WPARAM)>& which);
    bool takeQuit(int32_t& code);
    bool hasWork();
    int waitingSenders();

private:
    struct Sent {
        QueuedMessage m;
        LRESULT result = 0;
        bool done = false;
    };

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    bool open_ = false;
    std::thread::id uiThread_;
    std::function<void()> wake_;
    std::deque<std::shared_ptr<Sent>> sent_;
    std::deque<QueuedMessage> posted_;
    bool quit_ = false;
    int32_t quitCode_ = 0;
};

}  // namespace plat
