// The game pad poller: device choice, the centre zone, keys for the stick and
// buttons with their edges, pacing on the virtual clock, and stopping.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/headless/HeadlessPad.h"
#include "platform/ui/GamePad.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

constexpr PadCaps kFullRange{0, 65535, 0, 65535};
constexpr uint32_t kCentre = 32767;

struct Key {
    UINT msg;
    WPARAM vk;
    bool operator==(const Key&) const = default;
};

class GamePadTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        headless::padReset();
        target = top("game", {0, 0, 64, 48});
    }
    void TearDown() override {
        headless::padReset();
        UiTest::TearDown();
    }

    // The key messages the target received since the last call.
    std::vector<Key> keys() {
        pump();
        std::vector<Key> out;
        for (const LoggedMessage& m : log) {
            if (m.who == "game" && (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP)) {
                out.push_back({m.msg, m.wp});
            }
        }
        log.clear();
        return out;
    }

    static void set(uint32_t x, uint32_t y, uint32_t buttons = 0) {
        headless::padSet(0, PadReading{x, y, 0, buttons});
    }

    RecordingWindow* target = nullptr;
};

// Lets the poll thread catch up; what it does follows the virtual clock.
template <typename Pred>
void waitUntil(Pred pred) {
    while (!pred()) std::this_thread::yield();
}

TEST_F(GamePadTest, StartNeedsADeviceAtIdZeroOrOneAndFallsBackToOne) {
    GamePad pad;
    EXPECT_FALSE(pad.start(target->handle(), 100, false)) << "no device at all";
    EXPECT_FALSE(pad.running());

    headless::padAttach(2, kFullRange);
    EXPECT_FALSE(pad.start(target->handle(), 100, true)) << "only id 2 answers";
    EXPECT_FALSE(pad.running());

    headless::padAttach(1, kFullRange);
    ASSERT_TRUE(pad.start(target->handle(), 100, false));
    EXPECT_TRUE(pad.running());
    EXPECT_EQ(pad.joystick(), 1u);

    headless::padAttach(0, kFullRange);
    ASSERT_TRUE(pad.start(target->handle(), 100, false));
    EXPECT_EQ(pad.joystick(), 0u);
    pad.stop();
    EXPECT_FALSE(pad.running());
}

TEST_F(GamePadTest, CentreZoneIsFortyToSixtyPercentInWholeTenths) {
    struct Case {
        PadCaps caps;
        uint32_t xLow, xHigh, yLow, yHigh;
    } cases[] = {
        {kFullRange, 26212, 39318, 26212, 39318},
        {{100, 1109, 0, 9}, 500, 700, 0, 0},  // tenths 100 and 0, cut before multiplying
    };
    for (const Case& c : cases) {
        headless::padAttach(0, c.caps);
        GamePad pad;
        ASSERT_TRUE(pad.start(target->handle(), 100, false));
        EXPECT_EQ(pad.xLow(), c.xLow);
        EXPECT_EQ(pad.xHigh(), c.xHigh);
        EXPECT_EQ(pad.yLow(), c.yLow);
        EXPECT_EQ(pad.yHigh(), c.yHigh);
    }
}

TEST_F(GamePadTest, StickPositionsGiveOneArrowWithHorizontalFirst) {
    headless::padAttach(0, kFullRange);
    struct Case {
        uint32_t x, y;
        WPARAM arrow;  // 0: none
    } cases[] = {
        {kCentre, kCentre, 0},   {26212, 39318, 0},        {39318, 26212, 0},
        {39319, kCentre, VK_RIGHT}, {26211, kCentre, VK_LEFT}, {kCentre, 26211, VK_UP},
        {kCentre, 39319, VK_DOWN}, {65535, 0, VK_RIGHT},   {0, 65535, VK_LEFT},
    };
    for (const Case& c : cases) {
        GamePad pad;
        ASSERT_TRUE(pad.start(target->handle(), 100, false));
        set(c.x, c.y);
        pad.poll();
        const std::vector<Key> expected =
            c.arrow ? std::vector<Key>{{WM_KEYDOWN, c.arrow}} : std::vector<Key>{};
        EXPECT_EQ(keys(), expected) << c.x << "," << c.y;
    }
}

TEST_F(GamePadTest, HeldInputRepeatsKeyDownAndReleaseGivesOneKeyUp) {
    headless::padAttach(0, kFullRange);
    GamePad pad;
    ASSERT_TRUE(pad.start(target->handle(), 100, false));

    set(65535, kCentre);
    pad.poll();
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RIGHT}}));
    set(kCentre, 0);  // straight to another direction
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYUP, VK_RIGHT}, {WM_KEYDOWN, VK_UP}}));
    set(kCentre, kCentre);
    pad.poll();
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYUP, VK_UP}}));

    // Buttons 1-4 in that order; bit 4 and above are not mapped.
    set(kCentre, kCentre, 0x1F);
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYDOWN, VK_SPACE},
                                        {WM_KEYDOWN, VK_RETURN},
                                        {WM_KEYDOWN, VK_ESCAPE},
                                        {WM_KEYDOWN, VK_CLEAR}}));
    set(kCentre, kCentre, 0x04);
    pad.poll();
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYUP, VK_SPACE},
                                        {WM_KEYUP, VK_RETURN},
                                        {WM_KEYDOWN, VK_ESCAPE},
                                        {WM_KEYUP, VK_CLEAR},
                                        {WM_KEYDOWN, VK_ESCAPE}}));
}

TEST_F(GamePadTest, ARestartForgetsWhatWasHeldAndAVanishedDeviceReleasesEverything) {
    headless::padAttach(0, kFullRange);
    GamePad pad;
    ASSERT_TRUE(pad.start(target->handle(), 100, false));
    set(0, kCentre, 1);
    pad.poll();
    keys();
    ASSERT_TRUE(pad.start(target->handle(), 100, false));
    set(kCentre, kCentre);
    pad.poll();
    EXPECT_EQ(keys(), std::vector<Key>{}) << "no key-up for what the last run held";

    set(0, kCentre, 1);
    pad.poll();
    keys();
    headless::padDetach(0);
    pad.poll();
    EXPECT_EQ(keys(), (std::vector<Key>{{WM_KEYUP, VK_LEFT}, {WM_KEYUP, VK_SPACE}}));
}

// A device whose reading can be held up, to make a poll take time, and that
// notes the clock at every reading.
class GatedPad : public PadSource {
public:
    uint32_t deviceCount() override { return 1; }
    bool caps(uint32_t, PadCaps& out) override {
        out = kFullRange;
        return true;
    }
    bool read(uint32_t id, PadReading& out) override {
        if (id != 0) return false;
        std::unique_lock<std::mutex> lock(mutex);
        times.push_back(Clock::now());
        out = PadReading{65535, kCentre, 0, 0};
        if (times.size() == heldReading) {
            inside = true;
            cv.wait(lock, [&] { return released; });
            inside = false;
        }
        return true;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        cv.notify_all();
    }

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<uint32_t> times;
    size_t heldReading = 0;  // 1-based; 0 holds up none
    bool released = false;
    std::atomic<bool> inside{false};
};

TEST_F(GamePadTest, ThreadPollsStartAnIntervalApartWhateverAPollTakes) {
    GatedPad device;
    device.heldReading = 2;  // the thread's first poll takes 10 ms (the probe is reading 1)
    GamePad pad(&device);
    const uint32_t t0 = Clock::now();
    ASSERT_TRUE(pad.start(target->handle(), 100, true));
    waitUntil([&] { return device.inside.load(); });
    advance(10);
    device.release();
    waitUntil([&] { return Clock::waiterCount() == 1; });
    advance(89);
    advance(1);
    waitUntil([&] { return device.count() == 3; });
    waitUntil([&] { return Clock::waiterCount() == 1; });
    advance(100);
    waitUntil([&] { return device.count() == 4; });
    pad.stop();
    EXPECT_FALSE(pad.running());
    std::lock_guard<std::mutex> lock(device.mutex);
    EXPECT_EQ(device.times, (std::vector<uint32_t>{t0, t0, t0 + 100, t0 + 200}));
    // Every poll posted its key; nothing was sent and waited for.
    EXPECT_EQ(keys().size(), 3u);
}

TEST_F(GamePadTest, StopReturnsWhileTheWindowThreadIsNotPumping) {
    GatedPad device;
    GamePad pad(&device);
    ASSERT_TRUE(pad.start(target->handle(), 100, true));
    for (size_t polls = 1; polls <= 3; ++polls) {
        waitUntil([&] { return device.count() == polls + 1 && Clock::waiterCount() == 1; });
        advance(100);
    }
    waitUntil([&] { return device.count() == 5; });
    // This thread has handled none of the keys; the poller must end anyway.
    pad.stop();
    EXPECT_FALSE(pad.running());
    EXPECT_EQ(keys().size(), 4u);
    EXPECT_TRUE(pad.stop()) << "a second stop is harmless";
}

}  // namespace
}  // namespace plat::test
