#include "platform/ui/MessageQueue.h"

#include "platform/sys/Timing.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/Window.h"

namespace plat {

MessageQueue& MessageQueue::instance() {
    // Never destroyed: worker threads may still post while the program exits.
    static MessageQueue* queue = new MessageQueue;
    return *queue;
}

void MessageQueue::open(std::thread::id uiThread, std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    uiThread_ = uiThread;
    wake_ = std::move(wake);
    quit_ = false;
}

void MessageQueue::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    wake_ = nullptr;
    for (auto& s : sent_) s->done = true;
    sent_.clear();
    posted_.clear();
    quit_ = false;
    answered_.notify_all();
}

bool MessageQueue::isUiThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && uiThread_ == std::this_thread::get_id();
}

bool MessageQueue::post(const QueuedMessage& m) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    posted_.push_back(m);
    if (wake_) wake_();
    return true;
}

LRESULT MessageQueue::sendAndWait(const QueuedMessage& m) {
    auto s = std::make_shared<Sent>();
    s->m = m;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!open_) return 0;
    sent_.push_back(s);
    if (wake_) wake_();
    // The answer comes from the user-interface thread, not from the clock.
    answered_.wait(lock, [&] { return s->done; });
    return s->result;
}

bool MessageQueue::postQuit(int32_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return false;
    quit_ = true;
    quitCode_ = code;
    if (wake_) wake_();
    return true;
}

void MessageQueue::wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_ && wake_) wake_();
}

bool MessageQueue::dispatchSent() {
    std::shared_ptr<Sent> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sent_.empty()) return false;
        s = sent_.front();
        sent_.pop_front();
    }
    LRESULT r = 0;
    UiContext* ui = uiContext();
    if (WindowNode* n = ui ? ui->windows.node(s->m.hwnd) : nullptr)
        r = n->object->windowProc(s->m.msg, s->m.wp, s->m.lp);
    std::lock_guard<std::mutex> lock(mutex_);
    s->result = r;
    s->done = true;
    answered_.notify_all();
    return true;
}

bool MessageQueue::takePosted(QueuedMessage& m) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (posted_.empty()) return false;
    m = posted_.front();
    posted_.pop_front();
    return true;
}

std::vector<QueuedMessage> MessageQueue::takePosted(
    HWND hwnd, const std::function<bool(UINT, WPARAM)>& which) {
    std::vector<QueuedMessage> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = posted_.begin(); it != posted_.end();) {
        if (it->hwnd == hwnd && which(it->msg, it->wp)) {
            taken.push_back(*it);
            it = posted_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool MessageQueue::takeQuit(int32_t& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!quit_) return false;
    quit_ = false;
    code = quitCode_;
    return true;
}

bool MessageQueue::hasWork() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !sent_.empty() || !posted_.empty() || quit_;
}

}  // namespace plat

namespace plat {

int MessageQueue::waitingSenders() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(sent_.size());
}

}  // namespace plat
