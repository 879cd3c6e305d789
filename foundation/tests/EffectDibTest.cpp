#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVEffectDib.h"
#include "platform/sys/Clock.h"

using plat::ColorRef;
using plat::Point;
using plat::rgb;
using plat::Size;

namespace {

constexpr ColorRef kWhite = rgb(255, 255, 255);
constexpr ColorRef kKey = rgb(255, 0, 255);

class EffectDibTest : public testing::Test {
protected:
    void SetUp() override {
        plat::Clock::setVirtual(true, 5000);
        // 2 x 24 picture: the key in (0,0), white elsewhere; a black target.
        ASSERT_TRUE(pic.create(Size{2, 24}, 24));
        const plat::Rect all = pic.getRect();
        pic.fillRect(&all, kWhite);
        pic.getBitmap()->setPixel(0, 0, kKey);
        ASSERT_TRUE(target.create(Size{2, 24}, 24));
    }
    void TearDown() override { plat::Clock::setVirtual(false); }

    // Rows of the target that show the picture's white.
    std::vector<int> whiteRows() const {
        std::vector<int> rows;
        for (int y = 0; y < 24; ++y)
            if (target.getPixelColor(1, y) == kWhite) rows.push_back(y);
        return rows;
    }
    bool drawAfter(uint32_t ms, bool transparent = false) {
        plat::Clock::advance(ms);
        return pic.draw(&target, &origin, transparent);
    }

    QVEffectDib pic;
    QVDib target;
    const Point origin{0, 0};
};

}  // namespace

TEST_F(EffectDibTest, BlindsInRevealsOneRowOfEachBandPerStep) {
    pic.setStepCount(8);
    ASSERT_TRUE(pic.start(QVEffectDib::kBlindsIn));
    EXPECT_FALSE(drawAfter(62));
    EXPECT_EQ(whiteRows(), (std::vector<int>{0, 8, 16}));
    // Rows not yet revealed show the work picture's key colour.
    EXPECT_EQ(target.getPixelColor(1, 1), kKey);
    EXPECT_FALSE(drawAfter(62));
    EXPECT_EQ(whiteRows(), (std::vector<int>{0, 1, 8, 9, 16, 17}));
    for (int i = 3; i <= 7; ++i) EXPECT_FALSE(drawAfter(62)) << i;
    EXPECT_TRUE(drawAfter(62));
    EXPECT_EQ(pic.kind(), QVEffectDib::kPlain);
    EXPECT_EQ(whiteRows().size(), 24u);
}

TEST_F(EffectDibTest, BlindsOutHidesRowsToTheKeyColour) {
    pic.setStepCount(8);
    ASSERT_TRUE(pic.start(QVEffectDib::kBlindsOut));
    EXPECT_FALSE(drawAfter(62));
    // Rows 0, 8, 16 take the key colour; the others still show.
    EXPECT_EQ(target.getPixelColor(1, 8), kKey);
    EXPECT_EQ(target.getPixelColor(1, 9), kWhite);
    EXPECT_EQ(whiteRows().size(), 21u);
}

TEST_F(EffectDibTest, LateFramesAdvanceSeveralSteps) {
    pic.setStepCount(8);
    ASSERT_TRUE(pic.start(QVEffectDib::kBlindsIn));
    EXPECT_FALSE(drawAfter(200));
    EXPECT_EQ(pic.step(), 3);
    // A draw with no time passed still counts one step.
    EXPECT_FALSE(drawAfter(0));
    EXPECT_EQ(pic.step(), 4);
}

TEST_F(EffectDibTest, FadeInAlphaRisesPerStep) {
    pic.setStepCount(4);
    ASSERT_TRUE(pic.start(QVEffectDib::kFadeIn));
    // White over black at alpha a gives 255 * a >> 8; the target is reset each time.
    const int want[] = {63, 127, 191, 255};
    for (int i = 0; i < 4; ++i) {
        const plat::Rect all = target.getRect();
        target.fillRect(&all, 0);
        EXPECT_EQ(drawAfter(62), i == 3) << i;
        EXPECT_EQ(target.getPixelColor(1, 5), rgb(want[i], want[i], want[i])) << i;
    }
}

TEST_F(EffectDibTest, FadeOutAlphaFalls) {
    pic.setStepCount(4);
    ASSERT_TRUE(pic.start(QVEffectDib::kFadeOut));
    const plat::Rect all = target.getRect();
    target.fillRect(&all, 0);
    EXPECT_FALSE(drawAfter(62));
    EXPECT_EQ(target.getPixelColor(1, 5), rgb(191, 191, 191));
}

TEST_F(EffectDibTest, FadeWithoutStepsEndsAtItsFirstFrame) {
    for (int count : {0, -3}) {
        pic.setStepCount(count);
        ASSERT_TRUE(pic.start(QVEffectDib::kFadeIn));
        EXPECT_TRUE(drawAfter(62)) << count;
        EXPECT_TRUE(whiteRows().empty()) << count;
        EXPECT_EQ(pic.kind(), QVEffectDib::kPlain);
    }
}

TEST_F(EffectDibTest, UnknownKindDrawsPlainlyAndEnds) {
    ASSERT_TRUE(pic.start(QVEffectDib::effectKindOf(9)));
    EXPECT_TRUE(drawAfter(0));
    EXPECT_EQ(whiteRows().size(), 24u);
    EXPECT_EQ(pic.kind(), QVEffectDib::kPlain);
}

TEST_F(EffectDibTest, NoneDrawsNothingPlainDrawsAtOnce) {
    ASSERT_TRUE(pic.start(QVEffectDib::kNone));
    EXPECT_TRUE(drawAfter(0));
    EXPECT_TRUE(whiteRows().empty());
    ASSERT_TRUE(pic.start(QVEffectDib::kPlain));
    EXPECT_TRUE(drawAfter(0, true));
    EXPECT_EQ(whiteRows().size(), 24u);
    EXPECT_EQ(target.getPixelColor(0, 0), 0u);  // the key pixel is left out
}

TEST_F(EffectDibTest, PictureOutsideTheTargetIsNeverDrawn) {
    const Point off{1, 0};
    for (int kind = 1; kind <= 5; ++kind) {
        pic.setStepCount(2);
        ASSERT_TRUE(pic.start(kind));
        plat::Clock::advance(62);
        pic.draw(&target, &off, false);
        EXPECT_TRUE(whiteRows().empty()) << kind;
        EXPECT_EQ(target.getPixelColor(1, 3), 0u) << kind;
    }
}

TEST_F(EffectDibTest, StartOfAnEmptyPictureChangesNothing) {
    QVEffectDib empty;
    empty.setStepCount(3);
    EXPECT_FALSE(empty.start(QVEffectDib::kFadeIn));
    EXPECT_EQ(empty.kind(), QVEffectDib::kNone);
    EXPECT_EQ(empty.step(), 0);
    EXPECT_STREQ(empty.getRuntimeClass()->className, "QVEffectDib");
    EXPECT_STREQ(empty.getRuntimeClass()->baseClass->className, "QVDib");
}

// Drawn opaque, the picture's black pixels fade in over a white screen as its
// other pixels do; drawn transparent, its key pixels leave the screen alone.
TEST_F(EffectDibTest, OpaqueFadeWeighsBlackPixelsToo) {
    pic.getBitmap()->setPixel(1, 5, 0);
    pic.getBitmap()->setPixel(1, 6, kKey);
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        pic.setStepCount(4);
        ASSERT_TRUE(pic.start(QVEffectDib::kFadeIn));
        const plat::Rect all = target.getRect();
        target.fillRect(&all, kWhite);
        EXPECT_FALSE(drawAfter(62, transparent));
        // One quarter over white: black gives 255 * 192 >> 8, the key's 255
        // channels 255 * 64 >> 8 more.
        EXPECT_EQ(target.getPixelColor(1, 5), rgb(191, 191, 191));
        EXPECT_EQ(target.getPixelColor(1, 6), transparent ? kWhite : rgb(254, 191, 254));
    }
}
