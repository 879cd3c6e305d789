#include "platform/backend/headless/HeadlessBackend.h"

#include <cstring>

#include "platform/sys/Timing.h"

namespace plat {

std::unique_ptr<Backend> createHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

bool HeadlessBackend::createWindow(HWND hwnd, const Rect& rect, const std::string& title,
                                   bool framed) {
    Screen& s = screens_[hwnd];
    s.rect = rect;
    s.title = title;
    s.framed = framed;
    s.presented.resize(rect.width(), rect.height());
    return true;
}

void HeadlessBackend::destroyWindow(HWND hwnd) {
    screens_.erase(hwnd);
}

void HeadlessBackend::showWindow(HWND hwnd, bool show, bool activate) {
    auto it = screens_.find(hwnd);
    if (it == screens_.end()) return;
    it->second.shown = show;
    if (show) it->second.shownActive = activate;
}

void HeadlessBackend::moveWindow(HWND hwnd, const Rect& rect) {
    auto it = screens_.find(hwnd);
    if (it == screens_.end()) return;
    if (rect.width() != it->second.rect.width() || rect.height() != it->second.rect.height())
        it->second.presented.resize(rect.width(), rect.height());
    it->second.rect = rect;
}

void HeadlessBackend::setTitle(HWND hwnd, const std::string& title) {
    auto it = screens_.find(hwnd);
    if (it != screens_.end()) it->second.title = title;
}

void HeadlessBackend::setShape(HWND hwnd, const Region* region) {
    auto it = screens_.find(hwnd);
    if (it == screens_.end()) return;
    if (region)
        it->second.shape = *region;
    else
        it->second.shape.reset();
}

void HeadlessBackend::present(HWND hwnd, const Surface& surface, const Rect& dirty) {
    auto it = screens_.find(hwnd);
    if (it == screens_.end()) return;
    Screen& s = it->second;
    if (s.presented.width() != surface.width() || s.presented.height() != surface.height())
        s.presented.resize(surface.width(), surface.height());
    const Rect r = dirty.intersect(surface.bounds());
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memcpy(s.presented.row(y) + r.left, surface.row(y) + r.left,
                    static_cast<size_t>(r.width()) * sizeof(uint32_t));
    ++s.presents;
}

void HeadlessBackend::pollInput(std::vector<InputEvent>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), input_.begin(), input_.end());
    input_.clear();
}

void HeadlessBackend::waitForInput(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    waitFor(lock, cv_, ms, [this] { return woken_ || !input_.empty(); });
    woken_ = false;
}

void HeadlessBackend::wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
    cv_.notify_all();
}

void HeadlessBackend::pushInput(const InputEvent& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    input_.push_back(e);
    cv_.notify_all();
}

Rect HeadlessBackend::frameExtents(HWND hwnd) const {
    const Screen* s = screen(hwnd);
    return s ? s->frame : Rect{};
}

void HeadlessBackend::setFrameExtents(HWND hwnd, const Rect& frame) {
    auto it = screens_.find(hwnd);
    if (it != screens_.end()) it->second.frame = frame;
}

const HeadlessBackend::Screen* HeadlessBackend::screen(HWND hwnd) const {
    auto it = screens_.find(hwnd);
    return it == screens_.end() ? nullptr : &it->second;
}

}  // namespace plat
