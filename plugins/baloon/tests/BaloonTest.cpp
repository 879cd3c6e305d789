// The speech balloon: a shaped popup placed near a point of its control,
// hidden after its display time, or waiting for the player's click while its
// marker blinks; the click ends the script's wait.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/gfx/SysColor.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "platform/sys/ResourceTable.h"
#include "plugins/baloon/BalloonPicture.h"
#include "plugins/baloon/QVBaloonHostCtrl.h"

namespace {

constexpr uint32_t kBody = 0xFFFFE1;

class BaloonTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_baloon.so");
        picture("grey.bmp", kGrey);
    }
    void play(const std::string& values) {
        ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"
                        "@CUSTOM Action=Startup,DLLName=qvp_baloon.so,X=20,Y=30,CX=600,CY=400,"
                        "ResID=1201,Varlist=" +
                        values + "\nあと\n"));
        ASSERT_NE(windowOf(1201), 0u);
    }
    // The balloon popup, or 0: the one window the game's frame owns here.
    plat::HWND balloon() {
        for (plat::HWND w : plat::getTopLevelWindows())
            if (plat::getOwner(w) == frame->handle()) return w;
        return 0;
    }
    uint32_t ink() {
        const plat::ColorRef c = plat::getSysColor(plat::COLOR_INFOTEXT);
        return (plat::redOf(c) << 16) | (plat::greenOf(c) << 8) | plat::blueOf(c);
    }
    // Where the text colour lies in the presented balloon.
    Extent inkIn(plat::HWND w, const plat::Rect& r) {
        const plat::Surface* s = plat::headless::presented(w);
        Extent e;
        if (!s) return e;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                if (s->pixel(x, y) != ink()) continue;
                if (e.top < 0) e = {x, y, x, y};
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.bottom = y;
            }
        return e;
    }
};

// Click mode: the statement waits, the marker blinks every 800 ms, and the
// click hides the balloon, posts Status 1 and lets the run go on.
TEST_F(BaloonTest, ClickModeWaitsForTheClickWhileTheMarkerBlinks) {
    play("こんにちは;0;200;150");
    EXPECT_EQ(engine().awaitedControl(), 1201);
    EXPECT_NE(shownText(), "あと");
    const plat::HWND w = balloon();
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(plat::isWindowVisible(w));
    // The top-left at the control's point (200 - 135, 150 - 100), one pixel on.
    const plat::Point corner = plat::clientToScreen(windowOf(1201), {65, 50});
    EXPECT_EQ(plat::getWindowRect(w).left, corner.x + 1);
    EXPECT_EQ(plat::getWindowRect(w).top, corner.y + 1);

    const plat::Rect marker{248, 62, 262, 76};
    EXPECT_EQ(inkIn(w, marker).top, -1);
    advance(800);
    EXPECT_GE(inkIn(w, marker).top, 0);
    advance(800);
    EXPECT_EQ(inkIn(w, marker).top, -1);
    EXPECT_NE(shownText(), "あと");

    plat::headless::click(w, {135, 40});
    pump();
    pump();
    EXPECT_FALSE(plat::isWindowVisible(w));
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().awaitedControl(), 0);
}

// Timed mode: the run goes on at once, clicks do nothing, and the balloon
// hides after its time.
TEST_F(BaloonTest, TimedModeHidesAfterItsTime) {
    play("こんにちは;2000;200;150");
    EXPECT_EQ(shownText(), "あと");
    const plat::HWND w = balloon();
    ASSERT_NE(w, 0u);
    plat::headless::click(w, {135, 40});
    pump();
    advance(1900);
    EXPECT_TRUE(plat::isWindowVisible(w));
    advance(100);
    EXPECT_FALSE(plat::isWindowVisible(w));
}

// The picture outside its shape is cut away; inside, a single line is
// centred in the text rectangle and a broken text is written from its top
// left.
TEST_F(BaloonTest, TheTextIsCentredOrWrappedInTheShapedBalloon) {
    play("あいう;0;200;150");
    const plat::HWND w = balloon();
    ASSERT_NE(w, 0u);
    const plat::Surface* s = plat::headless::presented(w);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(40, 70), kBody);
    ASSERT_TRUE(plat::getWindowRgn(w).has_value());
    EXPECT_FALSE(plat::getWindowRgn(w)->contains({0, 0}));
    EXPECT_TRUE(plat::getWindowRgn(w)->contains({135, 95}));
    const plat::Rect text{8, 8, 262, 76};
    const Extent one = inkIn(w, text);
    ASSERT_GE(one.top, 0);
    EXPECT_NEAR((one.left + one.right) / 2.0, 135, 2);
    EXPECT_NEAR((one.top + one.bottom) / 2.0, 42, 3);

    plat::headless::click(w, {135, 40});
    pump();
    pump();
    engine().ctrlHost().destroyAllControls();
    play("あいう[BR]え;0;200;150");
    const Extent two = inkIn(balloon(), text);
    EXPECT_LE(two.left, 10);
    EXPECT_LE(two.top, 12);
    EXPECT_GT(two.bottom, two.top + 12);
}

// An empty text shows nothing and, in click mode too, does not hold the
// script; a negative time is refused.
TEST_F(BaloonTest, AnEmptyTextNeverHoldsTheScript) {
    play(";0;200;150");
    EXPECT_EQ(engine().awaitedControl(), 0);
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(balloon(), 0u);

    auto* host = makeHere<QVBaloonHostCtrl>({20, 30, 620, 430}, 1202);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->setParamString("x;-5"));
    EXPECT_TRUE(trace.contains("invalid display time=-5"));
    ASSERT_NE(host->balloon(), nullptr);
    EXPECT_FALSE(host->balloon()->clickMode());
    EXPECT_FALSE(host->setParamString(";0"));
    EXPECT_TRUE(trace.contains("balloon text empty. no wait."));
    EXPECT_TRUE(host->setParamString("x;0"));
    EXPECT_TRUE(host->balloon()->clickMode());
}

// Every configuration starts from the defaults: a second one that gives
// only its text shows it for 3000 ms at the point (0, 0), and does not wait.
TEST_F(BaloonTest, AConfigurationKeepsNothingOfTheLastOne) {
    ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"
                    "@CUSTOM Action=Startup,DLLName=qvp_baloon.so,X=200,Y=150,CX=400,CY=300,"
                    "ResID=1201,Varlist=一;0;200;150\n"
                    "二\n"
                    "@CUSTOM Action=Update,ResID=1201,Varlist=三\n"
                    "四\n"));
    const plat::HWND w = balloon();
    ASSERT_NE(w, 0u);
    plat::headless::click(w, {135, 40});
    pump();
    pump();
    ASSERT_EQ(shownText(), "二");
    clickOn();
    EXPECT_EQ(shownText(), "四");
    EXPECT_EQ(engine().awaitedControl(), 0);
    ASSERT_TRUE(plat::isWindowVisible(w));
    const plat::Point corner = plat::clientToScreen(windowOf(1201), {-135, -100});
    EXPECT_EQ(plat::getWindowRect(w).left, corner.x + 1);
    EXPECT_EQ(plat::getWindowRect(w).top, corner.y + 1);
    advance(2900);
    EXPECT_TRUE(plat::isWindowVisible(w));
    advance(100);
    EXPECT_FALSE(plat::isWindowVisible(w));
}

// The library's own picture and shape, made once and shared by every balloon,
// are what its resource makes afresh: the same shape and the same pixels, for
// the first balloon and for the next.
TEST_F(BaloonTest, EveryBuiltInBalloonIsTheOneItsResourceMakes) {
    std::string_view bytes;
    ASSERT_TRUE(balloonResources()->find(plat::RT_BITMAP, kBalloonBitmapId, bytes));
    plat::ResourceTable copy;
    copy.add(plat::RT_BITMAP, kBalloonBitmapId, bytes);
    QVBaloonCtrl first, second, fresh;
    ASSERT_TRUE(first.create(game->handle(), kBalloonBitmapId, nullptr, balloonResources()));
    ASSERT_TRUE(second.create(game->handle(), kBalloonBitmapId, nullptr, balloonResources()));
    ASSERT_TRUE(fresh.create(game->handle(), kBalloonBitmapId, nullptr, &copy));
    for (QVBaloonCtrl* b : {&first, &second, &fresh}) b->show("あいう", 5000, {40, 30});
    pump();
    const auto want = plat::getWindowRgn(fresh.handle());
    ASSERT_TRUE(want.has_value());
    const plat::Surface* wantPixels = plat::headless::presented(fresh.handle());
    ASSERT_NE(wantPixels, nullptr);
    EXPECT_GE(inkIn(fresh.handle(), {0, 0, 270, 104}).top, 0);
    for (QVBaloonCtrl* b : {&first, &second}) {
        const auto shape = plat::getWindowRgn(b->handle());
        ASSERT_TRUE(shape.has_value());
        EXPECT_TRUE(plat::regionEquals(*shape, *want));
        const plat::Surface* pixels = plat::headless::presented(b->handle());
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->width(), wantPixels->width());
        ASSERT_EQ(pixels->height(), wantPixels->height());
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < pixels->width(); ++x)
                ASSERT_EQ(pixels->pixel(x, y), wantPixels->pixel(x, y)) << x << "," << y;
    }
    for (QVBaloonCtrl* b : {&first, &second, &fresh}) b->destroyWindow();
}

}  // namespace
