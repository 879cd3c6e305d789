#pragma once
// The game pad poller: a worker thread reads a pad at a fixed interval on
// plat::Clock and turns the stick and the first four buttons into the key
// messages a window already understands (arrows, Space, Enter, Escape,
// Clear). Keys are posted, never sent: the window's thread may be the one
// stopping the poller, and a worker blocked on it could never be joined.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

struct PadReading {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t buttons = 0;  // bit n: button n + 1 is down
};

struct PadCaps {
    uint32_t xMin = 0;
    uint32_t xMax = 0;
    uint32_t yMin = 0;
    uint32_t yMax = 0;
};

// Where readings come from. Called from the poll thread: must not block.
class PLAT_API PadSource {
public:
    virtual ~PadSource() = default;
    virtual uint32_t deviceCount() = 0;
    virtual bool read(uint32_t id, PadReading& out) = 0;
    virtual bool caps(uint32_t id, PadCaps& out) = 0;
};

// The running backend's pad: the scripted pad on the headless backend, the
// display's game controllers otherwise; one that has no devices when neither applies.
PLAT_API PadSource& backendPadSource();

class PLAT_API GamePad {
public:
    // source: null for the pad of the backend running when start is called.
    explicit GamePad(PadSource* source = nullptr);
    ~GamePad();
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    // Stops first; true when device 0, or else device 1, answered.
    bool start(HWND window, uint16_t intervalMs, bool withThread);
    // Ends the poll thread and waits for it; always true.
    bool stop();
    // One reading and its key messages; the owner calls it when there is no thread.
    bool poll();

    bool running() const { return running_.load(); }
    uint32_t joystick() const { return joystick_; }
    uint32_t xLow() const { return xLow_; }
    uint32_t xHigh() const { return xHigh_; }
    uint32_t yLow() const { return yLow_; }
    uint32_t yHigh() const { return yHigh_; }

private:
    void threadProc();

    PadSource* given_;
    PadSource* source_;
    HWND window_ = 0;
    std::atomic<bool> running_{false};
    uint32_t joystick_ = 0;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    uint32_t xLow_ = 0, xHigh_ = 0, yLow_ = 0, yHigh_ = 0;
    uint16_t interval_ = 0;
    PadReading current_;
    PadReading previous_;
    uint32_t arrow_ = 0;
    uint32_t previousArrow_ = 0;
};

}  // namespace plat
