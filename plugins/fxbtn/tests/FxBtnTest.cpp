// The three-state picture button in the game screen: the cell of its strip
// that follows the mouse, the click that fires the script's trigger, the
// default face and its caption.
#include <gtest/gtest.h>

#include <string>

#include "plugins/fxbtn/QVFxBtnCtrl.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "platform/backend/headless/Headless.h"

namespace {

constexpr plat::Rect kPlace{200, 200, 300, 240};

class FxBtnTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_fxbtn.so");
        picture("grey.bmp", kGrey);
    }
    // The button at kPlace; its clicks count in $clicks.
    void play(const std::string& values) {
        ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"
                        "@VAR VarMode=Def,$clicks=0\n"
                        "@FUNC Mode=Def,Name=clicked\n{\n@VAR $clicks=$clicks+1\n}\n"
                        "@TRIGGER MODE=LINKCCP,NAME=1203,CALLBACK=clicked\n"
                        "@CUSTOM Action=Startup,DLLName=qvp_fxbtn.so,X=200,Y=200,CX=100,CY=40,"
                        "ResID=1203,Varlist=" +
                        values + "\nいち\n"));
        ASSERT_NE(windowOf(1203), 0u);
        ASSERT_EQ(engine().awaitedControl(), 0);
    }
    plat::HWND button() { return windowOf(1203); }
    void move(plat::Point p) {
        plat::headless::mouseMove(button(), p);
        pump();
        pump();
    }
    void down(plat::Point p) {
        plat::headless::mouseDown(button(), p);
        pump();
        pump();
    }
    void up(plat::Point p) {
        plat::headless::mouseUp(button(), p);
        pump();
        pump();
    }
    uint32_t middle() { return at(1203, 50, 20); }
};

// A strip 300 wide has cells of 100: normal shows the third, hover the first,
// pressed the second (from x = 100); a release inside fires the trigger.
TEST_F(FxBtnTest, TheStateCellFollowsTheMouseAndAClickFiresTheTrigger) {
    sheet("strip.bmp", 100, 40, {{kRed, kGreen, kBlue}});
    play("strip.bmp");
    EXPECT_EQ(middle(), kBlue);
    move({50, 20});
    EXPECT_EQ(middle(), kRed);
    down({50, 20});
    EXPECT_EQ(middle(), kGreen);
    EXPECT_EQ(value("$clicks"), "0");
    up({50, 20});
    EXPECT_EQ(middle(), kRed);
    EXPECT_EQ(value("$clicks"), "1");
    // Still hovered after the click, it sees the mouse leave: normal again.
    move({150, 20});
    EXPECT_EQ(middle(), kBlue);
}

// A press inside and a release outside post nothing and leave the button
// normal; a release inside while only hovered still clicks.
TEST_F(FxBtnTest, OnlyAReleaseInsideClicks) {
    sheet("strip.bmp", 100, 40, {{kRed, kGreen, kBlue}});
    play("strip.bmp");
    move({50, 20});
    down({50, 20});
    up({150, 60});
    EXPECT_EQ(middle(), kBlue);
    EXPECT_EQ(value("$clicks"), "0");

    move({50, 20});
    up({50, 20});
    EXPECT_EQ(value("$clicks"), "1");
}

// Disabling or hiding a hovered button returns it to normal.
TEST_F(FxBtnTest, DisablingOrHidingReturnsToNormal) {
    sheet("strip.bmp", 100, 40, {{kRed, kGreen, kBlue}});
    play("strip.bmp");
    for (bool hide : {false, true}) {
        move({50, 20});
        down({50, 20});
        ASSERT_EQ(middle(), kGreen) << hide;
        if (hide) {
            plat::showWindow(button(), plat::SW_HIDE);
            plat::showWindow(button(), plat::SW_SHOW);
        } else {
            plat::enableWindow(button(), false);
            plat::enableWindow(button(), true);
        }
        pump();
        EXPECT_EQ(middle(), kBlue) << hide;
        EXPECT_NE(plat::getCapture(), button()) << hide;
        up({50, 20});
    }
}

// Without a picture: the face colour of the state inside a two-pixel frame,
// light at the top left and dark at the bottom right; key mode leaves the
// face out.
TEST_F(FxBtnTest, WithoutAPictureTheDefaultFaceIsDrawn) {
    struct Case {
        const char* values;
        bool hover;
        uint32_t face, light, dark;
    } cases[] = {
        {"NULL", false, 0xDEDE94, 0x888830, 0x808018},
        {"NULL", true, 0xFFFFAC, 0xFFFF90, 0xFFFF56},
        {"NULL;NULL;NULL;NULL;NULL;NULL;1", false, kGrey, 0x888830, 0x808018},
    };
    for (const Case& c : cases) {
        play(c.values);
        if (c.hover) move({50, 20});
        EXPECT_EQ(middle(), c.face) << c.values;
        EXPECT_EQ(at(1203, 0, 0), c.light) << c.values;
        EXPECT_EQ(at(1203, 1, 1), c.light) << c.values;
        EXPECT_EQ(at(1203, 99, 39), c.dark) << c.values;
        EXPECT_EQ(at(1203, 98, 38), c.dark) << c.values;
        EXPECT_EQ(at(1203, 2, 2), c.face) << c.values;
        engine().ctrlHost().destroyAllControls();
    }
}

// Key mode: the key colour of the strip shows the screen behind; an integer
// turns it on with black.
TEST_F(FxBtnTest, KeyModeLeavesTheKeyColourOut) {
    sheet("strip.bmp", 100, 40, {{kRed, kGreen, kBlack}});
    struct Case {
        const char* key;
        uint32_t normal;
    } cases[] = {{"NULL", kBlack}, {"1", kGrey}, {"0.0.0", kGrey}, {"255.0.0", kBlack}};
    for (const Case& c : cases) {
        play(std::string("strip.bmp;NULL;NULL;NULL;NULL;NULL;") + c.key);
        EXPECT_EQ(middle(), c.normal) << c.key;
        engine().ctrlHost().destroyAllControls();
    }
}

// "<BR>" starts a second centred line; "[BR]" stays text on one line.
TEST_F(FxBtnTest, TheCaptionBreaksOnlyAtTheAngleTag) {
    play("NULL;あ;16;255.0.0;0;0");
    const Extent one = extentOf(1203, kRed);
    ASSERT_GE(one.right, 0);
    // Centred in the band from 0 to the button's width.
    EXPECT_NEAR((one.left + one.right) / 2.0, 50, 2);
    engine().ctrlHost().destroyAllControls();

    play("NULL;あ<BR>あ;16;255.0.0;0;0");
    const Extent two = extentOf(1203, kRed);
    EXPECT_EQ(two.left, one.left);
    EXPECT_EQ(two.right, one.right);
    EXPECT_EQ(two.bottom, one.bottom + 20);
    engine().ctrlHost().destroyAllControls();

    play("NULL;あ[BR]あ;16;255.0.0;0;0");
    const Extent kept = extentOf(1203, kRed);
    // One line: nothing in the second line's band.
    EXPECT_LT(kept.bottom, one.bottom + 10);
    EXPECT_LT(kept.left, one.left);
    EXPECT_GT(kept.right, one.right);
}

// The cell width is a third of the picture's; value 6 as an integer keeps
// the key colour that was set.
TEST_F(FxBtnTest, CellWidthAndKeyModeFollowTheValues) {
    sheet("strip.bmp", 100, 40, {{kRed, kGreen, kBlue}});
    sheet("thin.bmp", 1, 40, {{kRed, kGreen}});
    auto* ctrl = makeHere<QVFxBtnCtrl>(kPlace, 1203);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_FALSE(ctrl->setParamString("strip.bmp;NULL;NULL;NULL;NULL;NULL;1.2.3"));
    EXPECT_EQ(ctrl->cellWidth(), 100);
    EXPECT_EQ(ctrl->keyColour(), 0x030201u);
    EXPECT_FALSE(ctrl->setParamString("NULL;NULL;NULL;NULL;NULL;NULL;7"));
    EXPECT_TRUE(ctrl->keyMode());
    EXPECT_EQ(ctrl->keyColour(), 0x030201u);
    // A strip too narrow for three cells draws its first column in every state.
    EXPECT_FALSE(ctrl->setParamString("thin.bmp"));
    EXPECT_EQ(ctrl->cellWidth(), 0);
    EXPECT_FALSE(ctrl->setParamString("missing.bmp"));
    EXPECT_TRUE(trace.contains("failed load picture. name=missing.bmp"));
    EXPECT_EQ(ctrl->state(), QVFxBtnCtrl::kNormal);
}

}  // namespace
