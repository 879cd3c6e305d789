#include "platform/ui/GamePad.h"

#include "platform/backend/headless/Headless.h"
#include "platform/backend/headless/HeadlessPad.h"
#include "platform/backend/sdl/SdlPad.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Timing.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

class NoPad : public PadSource {
public:
    uint32_t deviceCount() override { return 0; }
    bool read(uint32_t, PadReading&) override { return false; }
    bool caps(uint32_t, PadCaps&) override { return false; }
};

constexpr uint32_t kButtonKeys[] = {VK_SPACE, VK_RETURN, VK_ESCAPE, VK_CLEAR};

}  // namespace

PadSource& backendPadSource() {
    static NoPad none;
    if (headless::isActive()) return headless::padSource();
    if (Ui::backendKind() == BackendKind::Sdl) return sdl::padSource();
    return none;
}

GamePad::GamePad(PadSource* source) : given_(source), source_(source) {}

GamePad::~GamePad() {
    stop();
}

bool GamePad::start(HWND window, uint16_t intervalMs, bool withThread) {
    stop();
    // The owner may be made before the window layer starts.
    source_ = given_ ? given_ : &backendPadSource();
    if (source_->deviceCount() == 0) return false;
    PadReading probe;
    if (source_->read(0, probe)) {
        joystick_ = 0;
    } else if (source_->read(1, probe)) {
        joystick_ = 1;
    } else {
        return false;
    }
    window_ = window;
    interval_ = intervalMs;
    PadCaps caps;
    if (!source_->caps(joystick_, caps)) return false;
    // Tenths first, in whole numbers: the centre zone runs from 40 % to 60 %.
    const uint32_t tenthX = (caps.xMax >= caps.xMin ? caps.xMax - caps.xMin : 0) / 10;
    const uint32_t tenthY = (caps.yMax >= caps.yMin ? caps.yMax - caps.yMin : 0) / 10;
    xLow_ = caps.xMin + tenthX * 4;
    xHigh_ = caps.xMin + tenthX * 6;
    yLow_ = caps.yMin + tenthY * 4;
    yHigh_ = caps.yMin + tenthY * 6;
    previousArrow_ = 0;
    previous_ = PadReading{};
    running_.store(true);
    if (withThread) thread_ = std::thread([this] { threadProc(); });
    return true;
}

bool GamePad::stop() {
    if (running_.exchange(false)) {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
        }
        wake_.notify_all();
    }
    // The worker only posts, so it never waits on this thread: joining ends.
    if (thread_.joinable()) thread_.join();
    return true;
}

bool GamePad::poll() {
    // A device that stopped answering reads as centred with nothing held, so
    // every key that was down gets its key-up.
    if (!source_) return true;  // never started
    PadReading reading;
    if (!source_->read(joystick_, reading)) {
        reading = PadReading{};
        reading.x = xLow_;
        reading.y = yLow_;
    }
    current_ = reading;
    uint32_t arrow = 0;
    if (current_.x > xHigh_) {
        arrow = VK_RIGHT;
    } else if (current_.x < xLow_) {
        arrow = VK_LEFT;
    } else if (current_.y < yLow_) {
        arrow = VK_UP;
    } else if (current_.y > yHigh_) {
        arrow = VK_DOWN;
    }
    arrow_ = arrow;
    if (arrow_ != previousArrow_ && previousArrow_ != 0) {
        postMessage(window_, WM_KEYUP, previousArrow_, 0);
    }
    if (arrow_ != 0) postMessage(window_, WM_KEYDOWN, arrow_, 0);
    for (size_t i = 0; i < std::size(kButtonKeys); ++i) {
        const uint32_t bit = 1u << i;
        if (current_.buttons & bit) {
            postMessage(window_, WM_KEYDOWN, kButtonKeys[i], 0);
        } else if (previous_.buttons & bit) {
            postMessage(window_, WM_KEYUP, kButtonKeys[i], 0);
        }
    }
    previousArrow_ = arrow_;
    previous_ = current_;
    return true;
}

void GamePad::threadProc() {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    while (running_.load()) {
        const uint32_t began = Clock::now();
        lock.unlock();
        poll();
        lock.lock();
        const uint32_t took = Clock::now() - began;
        const uint32_t rest = took >= interval_ ? 0 : interval_ - took;
        if (rest > 0) {
            waitFor(lock, wake_, rest, [this] { return !running_.load(); });
        }
    }
}

}  // namespace plat
