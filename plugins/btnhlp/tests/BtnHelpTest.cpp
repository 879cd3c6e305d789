// The button help panel in the game screen: loaded by a control statement,
// hidden until the mouse enters a selection button, then showing that
// button's help (text over a picture, or a cell of a picture strip).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/btnhlp/QVBtnHelpCtrl.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "foundation/QVMessages.h"
#include "engine/select/QVSelExec.h"
#include "platform/backend/headless/Headless.h"

namespace {

// The panel's place on the screen.
// Right of the selection buttons, which would cover it.
constexpr plat::Rect kPanel{400, 20, 600, 140};

class BtnHelpTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_btnhlp.so");
        picture("grey.bmp", kGrey);
    }
    // The screen behind, the panel made with values, three buttons.
    void play(const std::string& lists, const std::string& values) {
        ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=grey.bmp\n" + lists +
                        "@CUSTOM Action=Startup,DLLName=qvp_btnhlp.so,X=400,Y=20,CX=200,CY=120,"
                        "ResID=1201,Varlist=" +
                        values +
                        "\n"
                        "@SEL SelCount=3,Sel01Caption=a,Sel02Caption=b,Sel03Caption=c\n"));
        buttons = engine().selExec().buttons();
        ASSERT_EQ(buttons.size(), 3u);
    }
    // The button that holds the mouse sees it leave first; then the next
    // move reaches the button entered.
    void enter(size_t button) {
        for (int i = 0; i < 2; ++i) {
            plat::headless::mouseMove(buttons[button], {10, 10});
            pump();
            pump();
        }
    }
    void leave() {
        plat::headless::mouseMove(game->handle(), {5, 470});
        pump();
        pump();
    }
    bool panelShown() { return plat::isWindowVisible(windowOf(1201)); }
    std::vector<plat::HWND> buttons;
};

// Text mode: hidden at first; the entered button's lines in the text colour,
// the second line 1.2 x 16 + 1 = 20 rows below the first; the picture over
// the screen with its corner colour left out; hidden again when the mouse
// leaves; an item without help shows picture and background only.
TEST_F(BtnHelpTest, TextModeShowsTheEnteredButtonsLinesOverThePicture) {
    picture("panel.bmp", kMagenta, 200, 120, kBlue);
    play("@VAR VarMode=List,$help=あ<BR>あ;あ\n", "1;$help;panel.bmp;NULL;16;255.0.0;10;10");
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_FALSE(panelShown());
    // The panel never makes the run wait.
    EXPECT_EQ(engine().awaitedControl(), 0);

    enter(1);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(at(1201, 100, 60), kBlue);
    EXPECT_EQ(at(1201, 2, 2), kGrey);
    const auto one = extentOf(1201, kRed);
    ASSERT_GE(one.top, 10);
    EXPECT_LT(one.bottom, 10 + 24);

    leave();
    EXPECT_FALSE(panelShown());
    enter(0);
    ASSERT_TRUE(panelShown());
    const auto two = extentOf(1201, kRed);
    EXPECT_EQ(two.top, one.top);
    EXPECT_EQ(two.bottom, one.bottom + 20);

    enter(2);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(extentOf(1201, kRed).top, -1);
    EXPECT_EQ(at(1201, 100, 60), kBlue);
}

// The shadow colour of the picture halves what lies behind; without a shadow
// colour it is drawn as it is.
TEST_F(BtnHelpTest, TheShadowColourDarkensTheScreenBehind) {
    struct Case {
        const char* shadow;
        uint32_t inner;
    } cases[] = {{"16.32.48", 0x646464}, {"NULL", 0x102030}};
    for (const Case& c : cases) {
        picture("panel.bmp", kMagenta, 200, 120, 0x102030);
        play("@VAR VarMode=List,$help=x\n", std::string("1;$help;panel.bmp;") + c.shadow);
        enter(0);
        EXPECT_EQ(at(1201, 100, 60), c.inner) << c.shadow;
        EXPECT_EQ(at(1201, 2, 2), kGrey) << c.shadow;
        engine().ctrlHost().destroyAllControls();
    }
}

// Picture mode: a strip of cells, one per name; the entered item's cell with
// the strip's corner colour left out. A first picture smaller than the cell
// does not cut the pictures after it.
TEST_F(BtnHelpTest, PictureModeShowsTheItemsCellOfTheStrip) {
    picture("a.bmp", kMagenta, 40, 20, kRed);
    picture("b.bmp", kMagenta, 100, 50, kBlue);
    play("@VAR VarMode=List,$pics=a.bmp;b.bmp\n", "2;$pics;100;50");
    enter(1);
    ASSERT_TRUE(panelShown());
    // b's inner square reaches from (25, 12) to (75, 37): beyond a's size.
    EXPECT_EQ(at(1201, 60, 30), kBlue);
    EXPECT_EQ(at(1201, 30, 20), kBlue);
    EXPECT_EQ(at(1201, 5, 5), kGrey);
    // Below the cell: the screen.
    EXPECT_EQ(at(1201, 60, 80), kGrey);
    enter(0);
    EXPECT_EQ(at(1201, 20, 10), kRed);
    // What the smaller picture leaves of its cell is the new strip's black.
    EXPECT_EQ(at(1201, 60, 30), 0u);
}

// A pressed button keeps the panel; a notice that is not a button's changes
// nothing.
TEST_F(BtnHelpTest, PressedKeepsThePanelAndOtherNoticesAreIgnored) {
    picture("panel.bmp", kMagenta, 200, 120, kBlue);
    play("@VAR VarMode=List,$help=x\n", "1;$help;panel.bmp");
    enter(0);
    ASSERT_TRUE(panelShown());
    plat::sendMessage(windowOf(1201), WM_QV_NOTIFY, 1101, 1);
    EXPECT_TRUE(panelShown());
    plat::sendMessage(windowOf(1201), WM_QV_NOTIFY, 1201, 2);
    EXPECT_TRUE(panelShown());
    plat::sendMessage(windowOf(1201), WM_QV_NOTIFY, 1101, 2);
    EXPECT_FALSE(panelShown());
}

// Configurations the panel refuses leave it as it was, with a trace line.
TEST_F(BtnHelpTest, BadConfigurationsAreRefusedWithATraceLine) {
    picture("panel.bmp", kMagenta, 200, 120, kBlue);
    auto* panel = makeHere<QVBtnHelpCtrl>(kPanel, 1201);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(plat::isWindowVisible(panel->handle()));
    EXPECT_FALSE(panel->setParamString("2;a.bmp|b.bmp;100;50"));
    ASSERT_EQ(panel->mode(), 2);
    struct Case {
        const char* text;
        const char* trace;
    } cases[] = {
        {"3;x|y", "invalid button help data. mode=3"},
        {"1", "invalid button help data. mode=1"},
        {"2;a.bmp|b.bmp;-5;50", "invalid cell size(-5,50)"},
        {"2;a.bmp|b.bmp;100;9000", "invalid cell size(100,9000)"},
        {"2;a.bmp|b.bmp|c.bmp;2000;50", "failed create strip. count=3, cell(2000,50)"},
        {"1;x|y;nothing.bmp", "failed load picture. name=nothing.bmp"},
        {"1;x|y;NULL;NULL;100000", "invalid font height=100000"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(panel->setParamString(c.text)) << c.text;
        EXPECT_TRUE(trace.contains(c.trace)) << c.text;
    }
    EXPECT_EQ(panel->mode(), 1);
    // The font is made by the first text configuration and kept after it,
    // also when a later one gives another height.
    const plat::Font* font = panel->font();
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(panel->setParamString("1;x|y;NULL;NULL;20"));
    EXPECT_EQ(panel->font(), font);
    // Whatever came before, a notice draws without fault.
    plat::sendMessage(panel->handle(), WM_QV_NOTIFY, 1105, 0);
    EXPECT_TRUE(plat::isWindowVisible(panel->handle()));
}

}  // namespace
