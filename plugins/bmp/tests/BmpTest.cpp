// The picture with text in the game screen: its picture over the screen with
// the corner colour left out, its lines of text, and reconfiguration.
#include <gtest/gtest.h>

#include <string>

#include "plugins/bmp/QVBmpCtrl.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "foundation/QVMessages.h"

namespace {

constexpr plat::Rect kPlace{100, 100, 300, 200};

class BmpTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_bmp.so");
        picture("grey.bmp", kGrey);
    }
    void play(const std::string& values, const std::string& after = "") {
        ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n"
                        "@CUSTOM Action=Startup,DLLName=qvp_bmp.so,X=100,Y=100,CX=200,CY=100,"
                        "ResID=1201,Varlist=" +
                        values + "\nいち\n" + after + "に\n"));
        ASSERT_NE(windowOf(1201), 0u);
    }
};

// Both break tags start a line: three lines, 1.2 x 16 + 1 = 20 rows apart,
// over the picture; the run does not wait for the control.
TEST_F(BmpTest, ThePictureAndEveryLineOfTheTextAreDrawn) {
    picture("pic.bmp", kMagenta, 100, 60, kBlue);
    play("pic.bmp;あ[BR]あ<BR>あ;16;255.0.0;4;4");
    EXPECT_EQ(shownText(), "いち");
    EXPECT_EQ(at(1201, 50, 30), kBlue);
    EXPECT_EQ(at(1201, 2, 40), kGrey);
    EXPECT_EQ(at(1201, 150, 80), kGrey);
    const auto three = extentOf(1201, kRed);
    ASSERT_GE(three.top, 4);

    // One line alone, to measure the spacing against.
    engine().ctrlHost().destroyAllControls();
    play("pic.bmp;あ;16;255.0.0;4;4");
    const auto one = extentOf(1201, kRed);
    EXPECT_EQ(one.top, three.top);
    EXPECT_EQ(three.bottom, one.bottom + 40);
}

// A picture larger than the control is cut to the control.
TEST_F(BmpTest, APictureLargerThanTheControlIsCutToIt) {
    picture("big.bmp", kMagenta, 400, 300, kBlue);
    play("big.bmp");
    // The inner square covers (100, 75) to (300, 225) of the picture.
    EXPECT_EQ(at(1201, 150, 90), kBlue);
    EXPECT_EQ(presented(kPlace.right + 1, 150), kGrey);
    EXPECT_EQ(presented(200, kPlace.bottom + 1), kGrey);
}

// An update with only a picture keeps the lines and draws the new picture.
TEST_F(BmpTest, AnUpdateWithOnlyAPictureKeepsTheText) {
    picture("one.bmp", kMagenta, 100, 60, kBlue);
    picture("two.bmp", kMagenta, 100, 60, 0x00FF00);
    play("one.bmp;あ;16;255.0.0", "@CUSTOM Action=Update,ResID=1201,Varlist=two.bmp\n");
    const auto before = extentOf(1201, kRed);
    ASSERT_GE(before.top, 0);
    clickOn();
    EXPECT_EQ(shownText(), "に");
    EXPECT_EQ(at(1201, 50, 30), 0x00FF00u);
    EXPECT_EQ(extentOf(1201, kRed), before);
}

// The font is made again only when the text settings change.
// The caption's font is of the height the settings give; a height out of
// range leaves the one before.
TEST_F(BmpTest, TheFontFollowsTheTextHeight) {
    auto* ctrl = makeHere<QVBmpCtrl>(kPlace, 1201);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_FALSE(ctrl->setParamString("x.bmp;a<BR>b"));
    ASSERT_NE(ctrl->font(), nullptr);
    const int first = ctrl->font()->logFont().lfHeight;
    EXPECT_EQ(ctrl->lines(), (std::vector<std::string>{"a", "b"}));
    struct Case {
        const char* text;
        int height;  // 0: the first one
    } cases[] = {
        {"y.bmp", 0},           {"y.bmp;c;24", 24},           {"y.bmp;c;20", 20},
        {"NULL;NULL;20;0.0.0", 20}, {"NULL;NULL;20;1.0.0", 20}, {"NULL;NULL;NULL;NULL;9", 20},
        {"NULL;NULL;900000", 20},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ctrl->setParamString(c.text)) << c.text;
        ASSERT_NE(ctrl->font(), nullptr) << c.text;
        EXPECT_EQ(ctrl->font()->logFont().lfHeight, c.height ? c.height : first) << c.text;
    }
    EXPECT_EQ(ctrl->lines(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(trace.contains("invalid font height=900000"));
    EXPECT_TRUE(trace.contains("failed load picture. name=y.bmp"));
}

}  // namespace
