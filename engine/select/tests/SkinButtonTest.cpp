#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/select/QVSkinButton.h"
#include "engine/tests/support/TestWindows.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"

namespace {

using Notice = NoticeWindow::Notice;

constexpr int kId = 1101;

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(screen.create(p));
        ASSERT_TRUE(listener.createChild(screen.handle(), 50, {600, 0, 610, 10}));
    }
    void TearDown() override {
        // The buttons delete themselves with their windows.
        screen.destroyWindow();
        listener.destroyWindow();
        plat::Ui::shutdown();
    }

    QVSkinButton* make(plat::Rect rect = {32, 32, 332, 64}, QVSkinStyle style = {}) {
        QVSkinButton* b = QVSkinButton::createButton(screen.handle(), &rect, kId, &style);
        if (b) b->setGroup({listener.handle(), b->handle()});
        return b;
    }
    void pump() { plat::Ui::pump(); }

    NoticeWindow screen;
    NoticeWindow listener;
};

// A 24-bit picture of w x h in fill, with its top-left pixel in key.
QVDib* skin(int w, int h, plat::ColorRef fill, plat::ColorRef key) {
    auto* pic = new QVDib;
    if (!pic->create({w, h}, 24)) return pic;
    const plat::Rect all{0, 0, w, h};
    pic->fillRect(&all, fill);
    const plat::Rect corner{0, 0, 1, 1};
    pic->fillRect(&corner, key);
    return pic;
}

TEST_F(SkinButtonTest, MouseInputMovesTheStatesAndPostsEachChangeToTheListeners) {
    QVSkinButton* b = make();
    ASSERT_NE(b, nullptr);
    pump();
    EXPECT_EQ(b->state(), QVSkinButton::kNormal);

    // Each step: input in the button's coordinates, the state after it, the
    // notices the listener got and those the parent got.
    enum Act { Move, Down, Up };
    struct Step {
        Act act;
        plat::Point p;
        int state;
        std::vector<Notice> toListener;
        std::vector<Notice> toParent;
    };
    const std::vector<Step> steps = {
        {Move, {10, 10}, QVSkinButton::kHover, {{kId, 0}}, {}},
        {Down, {10, 10}, QVSkinButton::kPressed, {{kId, 1}}, {}},
        // Pressed ignores moves inside.
        {Move, {20, 12}, QVSkinButton::kPressed, {}, {}},
        {Up, {20, 12}, QVSkinButton::kHover, {{kId, 3}}, {{kId, 3}}},
        // Captured, so leaving is seen even far outside.
        {Move, {400, 300}, QVSkinButton::kNormal, {{kId, 2}}, {}},
        {Down, {5, 5}, QVSkinButton::kPressed, {{kId, 1}}, {}},
        // Released outside: no click.
        {Up, {-20, 5}, QVSkinButton::kNormal, {{kId, 2}}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        listener.notices.clear();
        screen.notices.clear();
        switch (s.act) {
            case Move:
                plat::headless::mouseMove(b->handle(), s.p);
                break;
            case Down:
                plat::headless::mouseDown(b->handle(), s.p);
                break;
            case Up:
                plat::headless::mouseUp(b->handle(), s.p);
                break;
        }
        pump();
        pump();
        EXPECT_EQ(b->state(), s.state) << "step " << i;
        EXPECT_EQ(listener.notices, s.toListener) << "step " << i;
        EXPECT_EQ(screen.notices, s.toParent) << "step " << i;
    }
}

TEST_F(SkinButtonTest, ReleasingTheMouseLeavesNoCaptureAndDisablingReturnsToNormal) {
    QVSkinButton* b = make();
    ASSERT_NE(b, nullptr);
    plat::headless::mouseMove(b->handle(), {10, 10});
    pump();
    EXPECT_EQ(plat::getCapture(), b->handle());
    plat::headless::mouseMove(b->handle(), {500, 10});
    pump();
    EXPECT_EQ(plat::getCapture(), 0u);

    plat::headless::mouseDown(b->handle(), {10, 10});
    pump();
    ASSERT_EQ(b->state(), QVSkinButton::kPressed);
    b->enableWindow(false);
    pump();
    EXPECT_EQ(b->state(), QVSkinButton::kNormal);
    EXPECT_EQ(plat::getCapture(), 0u);
}

TEST_F(SkinButtonTest, WithoutAFaceTheButtonDrawsThreeFramedStates) {
    QVSkinButton* b = make({32, 80, 332, 112});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect().left, 32);
    EXPECT_EQ(b->rect().top, 80);
    EXPECT_EQ(b->rect().width(), 300);
    EXPECT_EQ(b->rect().height(), 32);
    const QVDib* face = b->image();
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->getWidth(), 900);
    ASSERT_EQ(face->getHeight(), 32);
    struct Third {
        int s;
        plat::ColorRef fill, topLeft, bottomRight;
    };
    for (const Third& t :
         {Third{0, plat::rgb(246, 240, 138), plat::rgb(250, 168, 88), plat::rgb(254, 114, 38)},
          Third{1, plat::rgb(246, 240, 138), plat::rgb(254, 114, 38), plat::rgb(250, 168, 88)},
          Third{2, plat::rgb(132, 62, 46), plat::rgb(74, 55, 43), plat::rgb(74, 55, 43)}}) {
        const int x0 = 300 * t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 150, 16), t.fill) << t.s;
        // Two frames deep on each side, then the fill.
        EXPECT_EQ(face->getPixelColor(x0 + 0, 10), t.topLeft) << t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 1, 10), t.topLeft) << t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 2, 10), t.fill) << t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 299, 10), t.bottomRight) << t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 298, 10), t.bottomRight) << t.s;
        EXPECT_EQ(face->getPixelColor(x0 + 297, 10), t.fill) << t.s;
    }
    // The surface shows the normal third until the mouse comes.
    EXPECT_EQ(b->surface().getPixelColor(150, 16), plat::rgb(132, 62, 46));
    plat::headless::mouseMove(b->handle(), {150, 16});
    pump();
    EXPECT_EQ(b->surface().getPixelColor(150, 16), plat::rgb(246, 240, 138));
}

TEST_F(SkinButtonTest, AFaceTooSmallToDrawCreatesNoButton) {
    const plat::Rect small{0, 0, 300, 15};
    QVSkinStyle style;
    EXPECT_EQ(QVSkinButton::createButton(screen.handle(), &small, kId, &style), nullptr);
    EXPECT_EQ(plat::getDlgItem(screen.handle(), kId), 0u);
    EXPECT_EQ(style.skin, nullptr);
}

TEST_F(SkinButtonTest, AThreeStateFaceIsTakenAsItIsAndSizesTheButton) {
    QVSkinStyle style;
    style.skin = skin(120, 40, plat::rgb(10, 200, 30), plat::rgb(10, 200, 30));
    QVDib* given = style.skin;
    QVSkinButton* b = make({5, 6, 300, 100}, style);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->image(), given);
    EXPECT_EQ(b->rect().width(), 40);
    EXPECT_EQ(b->rect().height(), 40);
}

TEST_F(SkinButtonTest, OneStateIsBuiltIntoThreeWithTheNormalStateDarkened) {
    const plat::ColorRef fill = plat::rgb(200, 200, 200), key = plat::rgb(0, 0, 0);
    QVSkinStyle style;
    style.flags = QVSkinStyle::kBuildStates;
    style.skin = skin(40, 20, fill, key);
    QVSkinButton* b = make({0, 0, 10, 10}, style);
    ASSERT_NE(b, nullptr);
    const QVDib* face = b->image();
    ASSERT_EQ(face->getWidth(), 120);
    EXPECT_EQ(face->getPixelColor(20, 10), fill);
    EXPECT_EQ(face->getPixelColor(60, 10), fill);
    EXPECT_NE(face->getPixelColor(100, 10), fill);
    // The one-pixel shade: hover on its right and bottom edges, pressed on
    // its left and top ones.
    EXPECT_EQ(face->getPixelColor(1, 10), fill);
    EXPECT_NE(face->getPixelColor(39, 10), fill);
    EXPECT_NE(face->getPixelColor(20, 19), fill);
    EXPECT_NE(face->getPixelColor(40, 10), fill);
    EXPECT_NE(face->getPixelColor(60, 0), fill);
    EXPECT_EQ(face->getPixelColor(78, 10), fill);
    EXPECT_EQ(face->getPixelColor(60, 18), fill);
    EXPECT_EQ(b->rect().width(), 40);
}

TEST_F(SkinButtonTest, TheDoubleFrameDrawsTheFrameColourAndItsHalfOnEveryState) {
    const plat::ColorRef fill = plat::rgb(60, 120, 180), key = plat::rgb(0, 0, 0);
    const plat::ColorRef frame = plat::rgb(201, 101, 51), half = plat::rgb(100, 50, 25);
    QVSkinStyle style;
    style.flags = QVSkinStyle::kBuildStates | QVSkinStyle::kDoubleFrame;
    style.frameColour = frame;
    style.skin = skin(40, 20, fill, key);
    QVSkinButton* b = make({0, 0, 10, 10}, style);
    ASSERT_NE(b, nullptr);
    const QVDib* face = b->image();
    ASSERT_EQ(face->getWidth(), 120);
    struct Spot {
        int x, y;
        const char* what;
    };
    // The frame on (0, 0, 37, 17) of a third.
    const std::vector<Spot> framed = {
        {0, 8, "left"}, {18, 0, "top"}, {36, 8, "right"}, {18, 16, "bottom"}};
    // The halved one on (3, -3, 40, 20): its top lies above the picture, so
    // its left side runs up to the top row.
    const std::vector<Spot> halved = {
        {3, 8, "left"}, {3, 1, "left at the top"}, {39, 8, "right"}, {18, 19, "bottom"}};
    // The state's own pixels inside, between the frames, and where the
    // one-pixel shade would otherwise be.
    const std::vector<Spot> plain = {{18, 8, "inside"},        {1, 8, "between left"},
                                     {38, 8, "between right"}, {18, 18, "between bottom"},
                                     {18, 3, "below the top"}, {0, 18, "left edge low"},
                                     {1, 19, "bottom edge"},   {37, 0, "top edge"}};
    for (int s = 0; s < 3; ++s) {
        const int x0 = 40 * s;
        // The normal state is the darkened one.
        const plat::ColorRef own = s == 2 ? plat::rgb(30, 60, 90) : fill;
        for (const Spot& p : framed)
            EXPECT_EQ(face->getPixelColor(x0 + p.x, p.y), frame) << s << " " << p.what;
        for (const Spot& p : halved)
            EXPECT_EQ(face->getPixelColor(x0 + p.x, p.y), half) << s << " " << p.what;
        for (const Spot& p : plain)
            EXPECT_EQ(face->getPixelColor(x0 + p.x, p.y), own) << s << " " << p.what;
    }
    // The button shows the normal third with both frames.
    EXPECT_EQ(b->surface().getPixelColor(0, 8), frame);
    EXPECT_EQ(b->surface().getPixelColor(3, 8), half);
    EXPECT_EQ(b->surface().getPixelColor(18, 8), plat::rgb(30, 60, 90));
}

TEST_F(SkinButtonTest, ASkinTooSmallToBuildFallsBackToTheDrawnFace) {
    QVSkinStyle style;
    style.flags = QVSkinStyle::kBuildStates;
    style.skin = skin(15, 40, plat::rgb(1, 2, 3), plat::rgb(0, 0, 0));
    QVSkinButton* b = make({0, 0, 100, 20}, style);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->image()->getWidth(), 300);
    EXPECT_EQ(b->image()->getPixelColor(250, 10), plat::rgb(132, 62, 46));
}

TEST_F(SkinButtonTest, TheKeyColourShapesTheButtonAndIgnoresClicksOnIt) {
    const plat::ColorRef key = plat::rgb(255, 0, 255);
    QVSkinStyle style;
    style.flags = QVSkinStyle::kKeyRegion;
    style.skin = skin(96, 32, plat::rgb(30, 30, 30), key);
    // A key-coloured band on the left of every state.
    for (int s = 0; s < 3; ++s) {
        const plat::Rect band{32 * s, 0, 32 * s + 8, 32};
        style.skin->fillRect(&band, key);
    }
    QVSkinButton* b = make({0, 0, 10, 10}, style);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->hitTest({4, 10}));
    EXPECT_TRUE(b->hitTest({20, 10}));
    EXPECT_FALSE(b->hitTest({40, 10}));
    ASSERT_TRUE(plat::getWindowRgn(b->handle()).has_value());

    plat::headless::mouseDown(b->handle(), {4, 10});
    pump();
    EXPECT_EQ(b->state(), QVSkinButton::kNormal);
    EXPECT_TRUE(listener.notices.empty());
    plat::headless::mouseDown(b->handle(), {20, 10});
    pump();
    EXPECT_EQ(b->state(), QVSkinButton::kPressed);
}

TEST_F(SkinButtonTest, ACaptionTooWideIsKeptButNotDrawnUntilTheNextState) {
    QVSkinStyle style;
    style.faceName = "ＭＳ ゴシック";
    style.height = 16;
    QVSkinButton* b = make({0, 0, 40, 20}, style);
    ASSERT_NE(b, nullptr);
    const plat::ColorRef back = plat::rgb(132, 62, 46);
    auto countNot = [&](plat::ColorRef c) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) n += b->surface().getPixelColor(x, y) != c;
        return n;
    };
    const int frameOnly = countNot(back);
    EXPECT_FALSE(b->setCaption("ＡＢＣＤＥＦＧＨ"));
    EXPECT_EQ(b->caption(), "ＡＢＣＤＥＦＧＨ");
    EXPECT_EQ(countNot(back), frameOnly);
    EXPECT_TRUE(b->setCaption("AB"));
    EXPECT_GT(countNot(back), frameOnly);
    // The caption is drawn in the normal colour, then in the active one.
    auto has = [&](plat::ColorRef c) { return countNot(c) < 40 * 20; };
    EXPECT_TRUE(has(style.normalTextColour));
    EXPECT_FALSE(has(style.activeTextColour));
    plat::headless::mouseMove(b->handle(), {20, 10});
    pump();
    EXPECT_TRUE(has(style.activeTextColour));
    EXPECT_TRUE(b->setCaption(""));
}

TEST_F(SkinButtonTest, TheGroupLeavesTheButtonItselfOut) {
    QVSkinButton* b = make();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->listeners(), std::vector<plat::HWND>{listener.handle()});
}

}  // namespace
