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

namespace {

// A picture or target of the given depth with a pattern in every channel,
// the key colour in (0, 0) and black, which opaque fades weigh too, here and there.
void pattern(QVDib& dib, Size size, int bpp, int seed) {
    ASSERT_TRUE(dib.create(size, bpp));
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            dib.getBitmap()->setPixel(
                x, y,
                (x + y) % 7 == 0 ? 0
                                 : rgb(static_cast<uint8_t>(x * 37 + seed),
                                       static_cast<uint8_t>(y * 11 + seed * 3),
                                       static_cast<uint8_t>(x * y + seed)));
    dib.getBitmap()->setPixel(0, 0, kKey);
}

}  // namespace

// A draw over a ground colour shows exactly what filling the target with that
// colour under the picture and drawing over it shows, for every kind of
// transition, depth and placement, through all the steps of the transition.
TEST(EffectDibGround, DrawingOverAGroundEqualsFillingThenDrawing) {
    plat::Clock::setVirtual(true, 1000);
    const ColorRef ground = rgb(30, 140, 250);
    struct Placement {
        Size picture;
        Point at;
    };
    const Placement placements[] = {{{24, 16}, {0, 0}}, {{10, 9}, {5, 3}}, {{24, 16}, {4, 0}}};
    for (int bpp : {16, 24, 32})
        for (int kind : {QVEffectDib::kNone, QVEffectDib::kPlain, QVEffectDib::kBlindsIn,
                         QVEffectDib::kBlindsOut, QVEffectDib::kFadeIn, QVEffectDib::kFadeOut})
            for (const Placement& p : placements)
                for (bool transparent : {false, true}) {
                    SCOPED_TRACE(testing::Message() << bpp << " bits, kind " << kind << ", at "
                                                    << p.at.x << "," << p.at.y << ", transparent "
                                                    << transparent);
                    QVEffectDib filled, over;
                    pattern(filled, p.picture, bpp, 5);
                    pattern(over, p.picture, bpp, 5);
                    QVDib filledTarget, overTarget;
                    pattern(filledTarget, Size{24, 16}, bpp, 90);
                    pattern(overTarget, Size{24, 16}, bpp, 90);
                    for (QVEffectDib* e : {&filled, &over}) {
                        e->setStepCount(4);
                        ASSERT_TRUE(e->start(kind));
                    }
                    for (int frame = 0; frame < 6; ++frame) {
                        plat::Clock::advance(62);
                        const plat::Rect under{p.at.x, p.at.y, p.at.x + p.picture.cx,
                                               p.at.y + p.picture.cy};
                        filledTarget.fillRect(&under, ground);
                        const bool a = filled.draw(&filledTarget, &p.at, transparent);
                        const bool b = over.draw(&overTarget, &p.at, transparent, &ground);
                        ASSERT_EQ(a, b) << "frame " << frame;
                        for (int y = 0; y < 16; ++y)
                            for (int x = 0; x < 24; ++x)
                                ASSERT_EQ(overTarget.getPixelColor(x, y),
                                          filledTarget.getPixelColor(x, y))
                                    << "frame " << frame << " at " << x << "," << y;
                    }
                }
    plat::Clock::setVirtual(false);
}
