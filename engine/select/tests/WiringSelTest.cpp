// A selection of a compiled script shows its buttons on the game screen;
// clicking one jumps to its label, records the choice and closes them.
#include <gtest/gtest.h>

#include <string>

#include "engine/music/QVGameMusic.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVStatementHandlers.h"
#include "engine/select/QVSkinButton.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamSel.h"

namespace {

class WiringSelTest : public ScriptScreenTest {};

TEST_F(WiringSelTest, AClickedButtonJumpsToItsLabelAndTheButtonsClose) {
    ASSERT_TRUE(
        run("@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1,Sel02JumpID=l2\n"
            "@LABEL LabelID=l1\n"
            "いち\n"
            "@LABEL LabelID=l2\n"
            "に\n"));
    EXPECT_EQ(engine().currentType(), 4);
    const std::vector<plat::HWND> buttons = engine().selExec().buttons();
    ASSERT_EQ(buttons.size(), 2u);
    for (plat::HWND b : buttons) {
        EXPECT_EQ(plat::getParent(b), game->handle());
        EXPECT_TRUE(plat::isWindowVisible(b));
    }
    EXPECT_EQ(plat::getDlgCtrlId(buttons[1]), 1102);
    plat::headless::click(buttons[1], {10, 10});
    pump();
    pump();
    EXPECT_EQ(shownText(), "に");
    EXPECT_EQ(value("$LastSelection"), "2");
    EXPECT_TRUE(engine().selExec().buttons().empty());
    EXPECT_FALSE(plat::isWindow(buttons[0]));
}

// A choice without a link, and a choice whose label is not in the script,
// are taken and the run goes on after the selection; the missing label is
// told to the trace.
TEST_F(WiringSelTest, AChoiceWithoutALinkOrWithAMissingLabelGoesOnAfterTheSelection) {
    const std::string script =
        "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel02JumpID=gone\n"
        "つぎ\n";
    struct Case {
        int button;
        bool missing;
    };
    // The missing label runs last: the trace is read since the test began.
    for (Case c : {Case{0, false}, Case{1, true}}) {
        ASSERT_TRUE(run(script)) << c.button;
        const std::vector<plat::HWND> buttons = engine().selExec().buttons();
        ASSERT_EQ(buttons.size(), 2u);
        plat::headless::click(buttons[static_cast<size_t>(c.button)], {10, 10});
        pump();
        pump();
        EXPECT_TRUE(engine().isStarted()) << c.button;
        EXPECT_EQ(trace.contains("[1], linkid nothing. linkid=gone"), c.missing) << c.button;
        EXPECT_EQ(shownText(), "つぎ") << c.button;
        EXPECT_EQ(value("$LastSelection"), std::to_string(c.button + 1));
        EXPECT_TRUE(engine().selExec().buttons().empty());
    }
}

// A control's report while a selection waits closes its buttons without a
// choice, and the run goes on after the selection.
TEST_F(WiringSelTest, AControlReportWhileASelectionWaitsClosesItsButtons) {
    ASSERT_TRUE(
        run("@VAR VarMode=Set,$LastSelection=7\n"
            "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1\n"
            "つぎ\n"
            "@LABEL LabelID=l1\n"
            "いち\n"));
    const std::vector<plat::HWND> buttons = engine().selExec().buttons();
    ASSERT_EQ(buttons.size(), 2u);
    plat::postMessage(game->handle(), WM_QV_CTRLEVENT, 1205, 0);
    pump();
    pump();
    EXPECT_EQ(shownText(), "つぎ");
    EXPECT_TRUE(engine().selExec().buttons().empty());
    for (plat::HWND b : buttons) EXPECT_FALSE(plat::isWindow(b));
    EXPECT_EQ(value("$LastSelection"), "7");
}

// A count outside 2 to 36 (the compiler refuses one; a compiled file may
// still carry it) makes no buttons but still stops the run at the selection:
// a click does not pass it; a control's report, an event of another kind,
// moves on after it.
TEST_F(WiringSelTest, ACountOutsideTwoTo36StopsTheRunWithoutButtons) {
    createScreen();
    for (int count : {0, 1, 37, -2}) {
        SCOPED_TRACE(count);
        auto root = compile(
            "まえ\n@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l1\n"
            "つぎ\n@LABEL LabelID=l1\nいち\n");
        ASSERT_TRUE(root);
        ASSERT_GE(root->children().size(), 2u);
        QVStatement* select = root->children()[1];
        ASSERT_EQ(select->getTypeId(), 4);
        ASSERT_TRUE(select->setInt(QVGameParamSel::kCount, count));
        engine().setHandlers(std::make_unique<QVStatementHandlers>());
        engine().setScript(std::move(root));
        ASSERT_TRUE(engine().start());
        pump();
        clickOn();
        EXPECT_EQ(engine().currentType(), 4);
        EXPECT_TRUE(engine().selExec().buttons().empty());
        EXPECT_TRUE(trace.contains("invalid selcount"));
        clickOn();
        EXPECT_EQ(engine().currentType(), 4);
        EXPECT_EQ(shownText(), "まえ");
        plat::postMessage(game->handle(), WM_QV_CTRLEVENT, 1205, 0);
        pump();
        EXPECT_EQ(shownText(), "つぎ");
    }
}

// A chosen button sounds the game's first system sound; the buttons'
// captions are in the application's font.
TEST_F(WiringSelTest, AChoiceSoundsTheFirstSystemSoundAndButtonsTakeTheAppFont) {
    using namespace audiotest;
    ASSERT_TRUE(plat::fs::makeDirectory(files.file("Music")));
    ASSERT_TRUE(writeFile(files.file("qvs_music.ini"),
                          "[Definition]\nBGMMode=wave\n[SysSE]\nclick=click.wav\nbeep=beep.wav\n"));
    ASSERT_TRUE(
        writeFile(files.file("Music/click.wav"), wavImage(44100, 1, 16, constant16(441, 1, 300))));
    ASSERT_TRUE(
        writeFile(files.file("Music/beep.wav"), wavImage(44100, 1, 16, constant16(441, 1, 400))));
    createScreen();
    engine().setProgramFolder(files.path() + "/");
    std::string error;
    ASSERT_TRUE(engine().music().init(game->handle(), error)) << error;
    engine().setFontName("ＭＳ 明朝");
    ASSERT_TRUE(run("@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b\nつぎ\n"));
    const std::vector<plat::HWND> buttons = engine().selExec().buttons();
    ASSERT_EQ(buttons.size(), 2u);
    auto* button = dynamic_cast<QVSkinButton*>(plat::windowFromHandle(buttons[0]));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->font());
    EXPECT_EQ(button->font()->logFont().lfFaceName, "ＭＳ 明朝");

    plat::headless::startAudioCapture();
    plat::headless::click(buttons[1], {10, 10});
    pump();
    plat::Clock::advance(5);
    pump();
    const auto heard = runs(left(plat::headless::capturedAudio()));
    plat::headless::stopAudioCapture();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].first, 300);
    engine().music().shutdown();
}

}  // namespace
