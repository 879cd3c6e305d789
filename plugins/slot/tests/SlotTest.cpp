// The slot machine: reels that slow down and stop at cell boundaries on the
// tick counts their mode gives, clicks that stop them one by one, the event
// that ends the script's wait, and configurations that start nothing and so
// do not hold the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "plugins/slot/QVSlotCtrl.h"

namespace {

constexpr uint32_t kTickMs = 66;
// Seven symbols, each its own colour; symbol 0's is the key colour.
const std::vector<uint32_t> kSymbolColours = {0xFF00FF, 0xFF0000, 0x00FF00, 0x0000FF,
                                              0xFFFF00, 0x00FFFF, 0x808080};

class SlotTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_slot.so");
        picture("grey.bmp", kGrey);
    }
    // A strip of one row of the seven symbols, cells of w x h.
    void strip(const std::string& name, int w, int h, size_t count = 7) {
        std::vector<uint32_t> row(kSymbolColours.begin(), kSymbolColours.begin() + count);
        sheet(name, w, h, {row});
    }
    QVSlotCtrl* slotHere(const std::string& values) {
        auto* slot = makeHere<QVSlotCtrl>({100, 100, 196, 196}, 1201);
        EXPECT_NE(slot, nullptr);
        if (slot) result = slot->setParamString(values.c_str());
        return slot;
    }
    // The tick (counted from 1) in which each reel came to a stop, ticking
    // at most limit times; clicks[k] is the tick after which a click comes.
    std::vector<int> stopTicks(QVSlotCtrl& slot, int limit, std::vector<int> clicks = {}) {
        std::vector<int> stopped(QVSlotCtrl::kReels, 0);
        for (int t = 1; t <= limit; ++t) {
            for (int c : clicks)
                if (c == t - 1) {
                    plat::headless::click(slot.handle(), {5, 5});
                    pump();
                }
            slot.tick();
            for (int r = 0; r < QVSlotCtrl::kReels; ++r)
                if (!stopped[r] && slot.reel(r).state == QVSlotCtrl::kStopped) stopped[r] = t;
        }
        return stopped;
    }
    bool result = false;
};

// Mode 0 with cells 128 high: reels stop in ticks 51, 69 and 87; in mode 1 a
// reel stops in the 69th tick after its click, in mode 2 in the 6th, or the
// 7th with cells 130 high. A cell 3 high, whose halved speed would reach 0
// between two cells, still stops.
TEST_F(SlotTest, ReelsStopOnTheTicksTheirModeGives) {
    struct Case {
        const char* name;
        int cellHeight, mode;
        std::vector<int> clicks;
        std::vector<int> stops;
    } cases[] = {
        {"automatic", 128, 0, {}, {51, 69, 87}},
        {"on click", 128, 1, {0, 10, 20}, {69, 79, 89}},
        {"quick", 128, 2, {0, 1, 30}, {6, 7, 36}},
        {"quick, 130 high", 130, 2, {0, 0, 0}, {7, 7, 7}},
        {"quick, 3 high", 3, 2, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        strip("strip.bmp", 4, c.cellHeight);
        auto* slot = slotHere("strip.bmp;1;4;" + std::to_string(c.cellHeight) + ";" +
                              std::to_string(c.mode));
        ASSERT_NE(slot, nullptr) << c.name;
        EXPECT_TRUE(result) << c.name;
        EXPECT_TRUE(slot->running()) << c.name;
        std::vector<int> stops = stopTicks(*slot, 200, c.clicks);
        if (c.cellHeight == 3) {
            for (int t : stops) EXPECT_GT(t, 0) << c.name;
        } else {
            EXPECT_EQ(stops, c.stops) << c.name;
        }
        EXPECT_FALSE(slot->running()) << c.name;
        EXPECT_FALSE(plat::isWindowEnabled(slot->handle())) << c.name;
        slot->destroyWindow();
    }
}

// Clicks stop the reels in order; clicks after all are stopping change nothing.
TEST_F(SlotTest, EachClickStopsTheNextSpinningReel) {
    strip("strip.bmp", 4, 32);
    auto* slot = slotHere("strip.bmp;1;4;32;1");
    ASSERT_NE(slot, nullptr);
    auto states = [&] {
        std::vector<int> s;
        for (int r = 0; r < QVSlotCtrl::kReels; ++r) s.push_back(slot->reel(r).state);
        return s;
    };
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0}));
    for (const std::vector<int>& expected :
         {std::vector<int>{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}}) {
        plat::headless::click(slot->handle(), {5, 5});
        pump();
        EXPECT_EQ(states(), expected);
    }
}

// The three symbols in view of each reel, at a cell boundary and halfway
// between two cells; the key colour shows the screen behind.
TEST_F(SlotTest, EachReelShowsTheSymbolsAroundItsPosition) {
    strip("strip.bmp", 32, 32);
    ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\nいち\n"));
    for (bool key : {false, true}) {
        auto* slot = slotHere(std::string("strip.bmp;1;32;32;0;0;") + (key ? "1" : "0"));
        ASSERT_NE(slot, nullptr);
        pump();
        auto colourOf = [&](int reel, int position) {
            const uint32_t c = kSymbolColours[static_cast<size_t>(slot->symbolAt(reel, position))];
            return key && c == kSymbolColours[0] ? kGrey : c;
        };
        for (int r = 0; r < 3; ++r) {
            const int p = slot->reel(r).position;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(at(slot->handle(), r * 32 + 16, k * 32 + 16), colourOf(r, p - 1 + k))
                    << r << "," << k;
        }
        // Reel 0 reaches speed 16 in its 14th tick: after the 15th it stands
        // halfway, the lower half of the symbol two above on top.
        for (int t = 0; t < 15; ++t) slot->tick();
        pump();
        ASSERT_EQ(slot->reel(0).offset, 16);
        const int p = slot->reel(0).position;
        EXPECT_EQ(at(slot->handle(), 16, 8), colourOf(0, p - 2));
        EXPECT_EQ(at(slot->handle(), 16, 24), colourOf(0, p - 1));
        EXPECT_EQ(at(slot->handle(), 16, 56), colourOf(0, p));
        EXPECT_EQ(at(slot->handle(), 16, 88), colourOf(0, p + 1));
        slot->destroyWindow();
    }
}

// A new start keeps the symbols in view and draws the others anew.
TEST_F(SlotTest, ARestartKeepsTheSymbolsInView) {
    strip("strip.bmp", 4, 32);
    auto* slot = slotHere("strip.bmp;1;4;32;2");
    ASSERT_NE(slot, nullptr);
    stopTicks(*slot, 40, {0, 0, 0});
    ASSERT_FALSE(slot->running());
    std::vector<int> before;
    for (int r = 0; r < 3; ++r)
        for (int d = -1; d <= 1; ++d) before.push_back(slot->symbolAt(r, slot->reel(r).position + d));
    EXPECT_TRUE(slot->setParamString("NULL;1"));
    EXPECT_TRUE(plat::isWindowEnabled(slot->handle()));
    std::vector<int> after;
    for (int r = 0; r < 3; ++r)
        for (int d = -1; d <= 1; ++d) after.push_back(slot->symbolAt(r, slot->reel(r).position + d));
    EXPECT_EQ(after, before);
}

// Configurations that start no reels answer false, so no statement waits
// for an event that never comes; the bad ones say why in the trace.
TEST_F(SlotTest, AConfigurationThatStartsNothingDoesNotHoldTheScript) {
    strip("strip.bmp", 32, 32);
    strip("six.bmp", 32, 32, 6);
    picture("narrow.bmp", kRed, 50, 128);
    struct Case {
        const char* values;
        const char* trace;
    } cases[] = {
        {"strip.bmp;0;32;32", nullptr},
        {"six.bmp;1;32;32", "slot not started. row=0, rows=1, symbols=6"},
        {"strip.bmp;1;32;32;0;3", "slot not started. row=3, rows=1, symbols=7"},
        {"narrow.bmp;1", "slot not started. row=0, rows=1, symbols=0"},
        {"missing.bmp;1", "failed load picture. name=missing.bmp"},
        {"strip.bmp;1;-1;32", "invalid cell size=-1"},
        {"strip.bmp;1;32;5000", "invalid cell size=5000"},
    };
    for (const Case& c : cases) {
        auto* slot = slotHere(c.values);
        ASSERT_NE(slot, nullptr) << c.values;
        EXPECT_FALSE(result) << c.values;
        EXPECT_FALSE(slot->running()) << c.values;
        if (c.trace) {
            EXPECT_TRUE(trace.contains(c.trace)) << c.values;
        }
        slot->destroyWindow();
    }
}

// From a compiled script: the statement waits until the three reels have
// stopped (in the 87th tick of 66 ms in mode 0), and the control is disabled
// until the next start.
TEST_F(SlotTest, TheScriptWaitsUntilTheReelsStop) {
    strip("strip.bmp", 32, 32);
    ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"
                    "@CUSTOM Action=Startup,DLLName=qvp_slot.so,X=100,Y=100,CX=96,CY=96,"
                    "ResID=1201,Varlist=strip.bmp;1;32;32;0\n"
                    "あと\n"));
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_EQ(engine().awaitedControl(), 1201);
    EXPECT_TRUE(plat::isWindowEnabled(windowOf(1201)));
    for (int t = 1; t < 87; ++t) advance(kTickMs);
    EXPECT_NE(shownText(), "あと");
    advance(kTickMs);
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().awaitedControl(), 0);
    EXPECT_FALSE(plat::isWindowEnabled(windowOf(1201)));
}

// Stop on click from a compiled script: three clicks on the machine, then
// the run goes on.
TEST_F(SlotTest, ThePlayersClicksStopTheReelsAndEndTheWait) {
    strip("strip.bmp", 32, 32);
    ASSERT_TRUE(run("@CUSTOM Action=Startup,DLLName=qvp_slot.so,X=100,Y=100,CX=96,CY=96,"
                    "ResID=1201,Varlist=strip.bmp;1;32;32;2\n"
                    "あと\n"));
    ASSERT_EQ(engine().awaitedControl(), 1201);
    for (int i = 0; i < 20; ++i) advance(kTickMs);
    EXPECT_NE(shownText(), "あと");
    for (int i = 0; i < 3; ++i) {
        plat::headless::click(windowOf(1201), {10, 10});
        pump();
    }
    for (int i = 0; i < 10; ++i) advance(kTickMs);
    EXPECT_EQ(shownText(), "あと");
}

// A configuration that starts nothing lets the script go on at once.
TEST_F(SlotTest, AScriptIsNotHeldByAMachineThatCannotStart) {
    strip("six.bmp", 32, 32, 6);
    ASSERT_TRUE(run("@CUSTOM Action=Startup,DLLName=qvp_slot.so,X=100,Y=100,CX=96,CY=96,"
                    "ResID=1201,Varlist=six.bmp;1;32;32;0\n"
                    "あと\n"));
    EXPECT_EQ(engine().awaitedControl(), 0);
    EXPECT_EQ(shownText(), "あと");
}

}  // namespace
