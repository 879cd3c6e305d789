#include <gtest/gtest.h>

#include <string>

#include "foundation/QVDibDC.h"
#include "foundation/QVMsgLayout.h"
#include "platform/gfx/TextFlags.h"

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A layout with the game screen's limits: 36 characters, 4 lines, bottom-left at (2, 478).
class MsgLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        QVMsgLimits limits;
        limits.anchorMode = 2;
        limits.anchorX = 2;
        limits.anchorY = 478;
        ASSERT_TRUE(layout.setupCheck(limits, style, &box));
    }
    void drawOnce() {
        QVDibDC dc(&layout.surface(), nullptr, 0, plat::TRANSPARENT);
        layout.draw(&dc);
    }
    int stepsToReveal() {
        int steps = 0;
        while (!layout.isRevealDone() && steps < 1000) {
            layout.step();
            drawOnce();
            ++steps;
        }
        return steps;
    }

    QVMsgStyle style;
    QVMsgLayout layout;
    plat::Rect box;
};

TEST_F(MsgLayoutTest, SetupCheckAnchorsTheBoxAtItsBottomLeftCorner) {
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 478);
    EXPECT_EQ(box.height(), 4 * layout.lineHeight() + 16);
    EXPECT_GT(box.width(), 36 * 8);
    EXPECT_EQ(layout.linesPerPage(), 4);
}

TEST(MsgLayoutSetup, BoxOutsideTheAllowedAreaIsRefused) {
    struct Case {
        int16_t mode;
        int32_t x, y;
        bool ok;
    } cases[] = {
        {2, 2, 478, true}, {2, 2, 20, false},  {1, 0, 0, true},
        {1, -1, 0, false}, {1, 900, 0, false}, {1, 0, 790, false},
    };
    for (const Case& c : cases) {
        QVMsgLayout layout;
        QVMsgLimits limits;
        limits.anchorMode = c.mode;
        limits.anchorX = c.x;
        limits.anchorY = c.y;
        plat::Rect box;
        EXPECT_EQ(layout.setupCheck(limits, QVMsgStyle(), &box), c.ok)
            << c.mode << " " << c.x << "," << c.y;
    }
}

TEST_F(MsgLayoutTest, LineAndPageLimits) {
    struct Case {
        std::string text;
        bool ok;
        std::string error;
    } cases[] = {
        // The box is sized for 36 characters, which fill the text area exactly.
        {repeat("あ", 36), true, ""},
        {repeat("あ", 37), false, "msg length over for 1 line. length=37, max=36"},
        {"1\n2\n3\n4", true, ""},
        {"1\n2\n3\n4\n5", false, "line over. line=4"},
        {"1\n2\n3\n4\n", true, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(layout.setText(c.text.c_str(), &error, 0), c.ok) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(MsgLayoutTest, EmptyTextOrTextDuringRevealLeavesThePage) {
    ASSERT_TRUE(layout.setText("first", nullptr, 0));
    layout.setDisplayMode(QVMsgLayout::kModeTypewriter);
    EXPECT_FALSE(layout.isRevealDone());
    EXPECT_FALSE(layout.setText("second", nullptr, 0));
    EXPECT_EQ(layout.lineText(0), "first");
    stepsToReveal();
    EXPECT_FALSE(layout.setText("", nullptr, 0));
    EXPECT_EQ(layout.lineText(0), "first");
    EXPECT_TRUE(layout.setText("second", nullptr, 0));
    EXPECT_EQ(layout.lineText(0), "second");
}

TEST_F(MsgLayoutTest, TypewriterRevealsSpeedCharactersPerStepAndPassesEveryBuffer) {
    ASSERT_TRUE(layout.setText("0123456789", nullptr, 0));
    layout.setDisplayMode(QVMsgLayout::kModeTypewriter);
    for (int expected : {4, 8, 10}) {
        layout.step();
        drawOnce();
        EXPECT_EQ(layout.shownChars(0), expected);
    }
    // The three unused buffers each take one step.
    EXPECT_EQ(stepsToReveal(), 3);
}

TEST_F(MsgLayoutTest, CarriageReturnsStayOutOfTheTextButCount) {
    ASSERT_TRUE(layout.setText("ab\r\ncd", nullptr, 0));
    EXPECT_EQ(layout.lineText(0), "ab");
    EXPECT_EQ(layout.heldChars(0), 3);
    EXPECT_EQ(layout.lineText(1), "cd");
}

TEST_F(MsgLayoutTest, PageMarkFollowsTheLastLineWithText) {
    ASSERT_TRUE(layout.setText("a\n\nabc", nullptr, 0));
    EXPECT_EQ(layout.markRect().top, 8 + 2 * layout.lineHeight());
    ASSERT_TRUE(layout.setText("abc", nullptr, 0));
    EXPECT_EQ(layout.markRect().top, 8);
    int afterShort = layout.markRect().left;
    ASSERT_TRUE(layout.setText("abcdef", nullptr, 0));
    EXPECT_GT(layout.markRect().left, afterShort);
    // A full line leaves no room after the text: the corner takes the mark.
    ASSERT_TRUE(layout.setText(repeat("あ", 35).c_str(), nullptr, 0));
    EXPECT_EQ(layout.markRect(), layout.cornerRect());
}

TEST_F(MsgLayoutTest, MarkBlinksOnlyWhenThePageIsShown) {
    ASSERT_TRUE(layout.setText("abc", nullptr, 0));
    layout.setDisplayMode(QVMsgLayout::kModeTypewriter);
    bool before = layout.blinkState();
    drawOnce();  // still revealing: no step asked for, nothing toggles
    EXPECT_EQ(layout.blinkState(), before);
    stepsToReveal();
    bool shown = layout.blinkState();
    drawOnce();
    EXPECT_NE(layout.blinkState(), shown);
    drawOnce();
    EXPECT_EQ(layout.blinkState(), shown);
}

// Widths are measured in the font the text is drawn in, on every line.
TEST(MsgLayoutWidth, LinesAreMeasuredInTheMessageFontPastEmptyLines) {
    QVMsgStyle style;
    style.fontSize = 40;
    QVMsgLayout layout;
    plat::Rect box{0, 0, 500, 400};
    ASSERT_TRUE(layout.setup(&box, style));
    std::string error;
    EXPECT_FALSE(layout.setText(("a\n\n" + repeat("あ", 16)).c_str(), &error, 0));
    EXPECT_EQ(error.rfind("msg size over(484 dot) for 1 line. size=", 0), 0u) << error;
    error.clear();
    EXPECT_TRUE(layout.setText(repeat("あ", 8).c_str(), &error, 0)) << error;
}

TEST(MsgLayoutBackground, BlackBackColourDarkensTheScreenExceptPureBlack) {
    QVDib screen;
    ASSERT_TRUE(screen.create({640, 480}, 24));
    plat::Rect all = screen.getRect();
    screen.fillRect(&all, plat::rgb(200, 100, 50));
    plat::Rect black{10, 380, 20, 390};
    screen.fillRect(&black, 0);
    QVMsgStyle style;
    style.screen = &screen;
    QVMsgLayout layout;
    plat::Rect box{2, 372, 638, 468};
    ASSERT_TRUE(layout.setup(&box, style));
    ASSERT_TRUE(layout.setText("x", nullptr, 0));
    layout.setDisplayMode(QVMsgLayout::kModeAll);
    QVDibDC dc(&layout.surface(), nullptr, 0, plat::TRANSPARENT);
    layout.draw(&dc);
    EXPECT_EQ(layout.surface().getPixelColor(300, 80), plat::rgb(100, 50, 25));
    EXPECT_EQ(layout.surface().getPixelColor(10, 10), 0u);
}

TEST(MsgLayoutBackground, ColouredBoxIsBlendedOverTheScreen) {
    QVDib screen;
    ASSERT_TRUE(screen.create({640, 480}, 24));
    plat::Rect all = screen.getRect();
    screen.fillRect(&all, plat::rgb(200, 200, 200));
    QVMsgStyle style;
    style.screen = &screen;
    style.backColor = plat::rgb(0, 0, 100);
    QVMsgLayout layout;
    plat::Rect box{2, 372, 638, 468};
    ASSERT_TRUE(layout.setup(&box, style));
    layout.setDisplayMode(QVMsgLayout::kModeAll);
    QVDibDC dc(&layout.surface(), nullptr, 0, plat::TRANSPARENT);
    layout.draw(&dc);
    plat::ColorRef c = layout.surface().getPixelColor(300, 80);
    EXPECT_NE(c, plat::rgb(200, 200, 200));
    EXPECT_NE(c, plat::rgb(0, 0, 100));
}

}  // namespace

namespace {

// True when some pixel of the column range [x0, x1) in the first text line has the text colour.
bool inkIn(QVMsgLayout& layout, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        for (int y = 8; y < 8 + layout.lineHeight(); ++y)
            if (layout.surface().getPixelColor(x, y) == plat::rgb(255, 255, 255)) return true;
    return false;
}

TEST_F(MsgLayoutTest, OnlyTheRevealedCharactersAreDrawn) {
    QVMsgStyle slow;
    slow.speed = 1;
    QVMsgLimits limits;
    plat::Rect r;
    ASSERT_TRUE(layout.setupCheck(limits, slow, &r));
    ASSERT_TRUE(layout.setText("■■■", nullptr, 0));
    layout.setDisplayMode(QVMsgLayout::kModeTypewriter);
    layout.step();
    drawOnce();
    ASSERT_EQ(layout.shownChars(0), 1);
    int w = layout.markRect().width();  // any width in the first character
    EXPECT_TRUE(inkIn(layout, 8, 8 + w / 2));
    EXPECT_FALSE(inkIn(layout, 8 + 2 * w, layout.boxWidth()));
}

// An ampersand stays the prefix character it is when drawn, and the width
// check and the page mark measure it the same way: "a&b" is drawn as "ab"
// (b underlined) and "a&&b" as "a&b".
TEST_F(MsgLayoutTest, AmpersandsAreMeasuredAsTheyAreDrawn) {
    ASSERT_TRUE(layout.setText("ab", nullptr, 0));
    plat::Rect plain = layout.markRect();
    ASSERT_TRUE(layout.setText("a&b", nullptr, 0));
    EXPECT_EQ(layout.markRect(), plain);
    ASSERT_TRUE(layout.setText("a&&b", nullptr, 0));
    EXPECT_GT(layout.markRect().left, plain.left);
}

}  // namespace

// A typewriter step draws only the line it reveals; the box it leaves is the
// one a whole redraw at every step gives, on a picture background as well.
TEST(MsgLayoutTypewriter, StepsDrawWhatAWholeRedrawDraws) {
    QVDib screen;
    ASSERT_TRUE(screen.create(plat::Size{640, 480}, 24));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            screen.getBitmap()->setPixel(
                x, y, plat::rgb(static_cast<uint8_t>(x), 90, static_cast<uint8_t>(y)));
    for (bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen);
        QVMsgStyle style;
        style.speed = 3;
        if (onScreen) style.screen = &screen;
        QVMsgLimits limits;
        limits.anchorMode = 2;
        limits.anchorX = 2;
        limits.anchorY = 478;
        QVMsgLayout stepped, whole;
        plat::Rect box;
        ASSERT_TRUE(stepped.setupCheck(limits, style, &box));
        ASSERT_TRUE(whole.setupCheck(limits, style, &box));
        const char* text = "Hello there, this is a line.\nAnd a second one.\n\nThe fourth.";
        for (QVMsgLayout* l : {&stepped, &whole}) {
            l->refreshBackground();
            ASSERT_TRUE(l->setText(text, nullptr, 0));
            l->setDisplayMode(QVMsgLayout::kModeTypewriter);
        }
        auto draw = [](QVMsgLayout& l) {
            QVDibDC dc(&l.surface(), nullptr, 0, plat::TRANSPARENT);
            l.draw(&dc);
        };
        draw(stepped);
        draw(whole);
        for (int step = 0; step < 200 && !stepped.isRevealDone(); ++step) {
            stepped.step();
            draw(stepped);
            whole.step();
            whole.refreshBackground();  // forces the whole box
            draw(whole);
            ASSERT_EQ(stepped.shownChars(0), whole.shownChars(0));
            ASSERT_EQ(stepped.isRevealDone(), whole.isRevealDone());
            for (int y = 0; y < stepped.boxHeight(); ++y)
                for (int x = 0; x < stepped.boxWidth(); ++x)
                    ASSERT_EQ(stepped.surface().getPixelColor(x, y),
                              whole.surface().getPixelColor(x, y))
                        << "step " << step << " at " << x << "," << y;
        }
        EXPECT_TRUE(stepped.isRevealDone());
        EXPECT_EQ(stepped.shownChars(3), 11);
    }
}
