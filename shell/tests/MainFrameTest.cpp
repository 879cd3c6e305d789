// The main frame over the headless backend, with a small compiled script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/run/QVEngineEvent.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuBar.h"
#include "pluginbase/QVCustomCtrl.h"
#include "script/QVStatement.h"
#include "shell/QVApp.h"
#include "shell/QVMainFrame.h"
#include "shell/QVMainMenu.h"
#include "support/FrameTest.h"

namespace {

class MainFrameTest : public FrameTest {
protected:
    // Makes text the game, named title, and loads it.
    void loadScript(const std::string& text, const char* title) {
        std::ofstream(folder + "qvs_msg.txt", std::ios::binary) << text;
        std::ofstream(folder + "quavel.ini", std::ios::binary)
            << "[Definition]\nAPName=" << title << "\n";
        generateAndLoad();
    }
};

TEST_F(MainFrameTest, PlacementCentresTheFixedClientInTheWorkArea) {
    const struct {
        plat::Rect area;
    } cases[] = {{{0, 0, 1024, 768}}, {{100, 50, 1380, 1074}}, {{0, 0, 640, 480}}};
    const plat::Rect outer = plat::MenuBar::frameRectFor({0, 0, 640, 480});
    for (const auto& c : cases) {
        const plat::Rect r = QVMainFrame::placement(c.area);
        EXPECT_EQ(r.width(), outer.width());
        EXPECT_EQ(r.height(), outer.height());
        EXPECT_EQ(r.left, (c.area.width() - outer.width()) / 2 + c.area.left);
        EXPECT_EQ(r.top, (c.area.height() - outer.height()) / 2 + c.area.top);
    }
}

TEST_F(MainFrameTest, CreationStartsTheGameUnderItsTitle) {
    loadScript("The first page.\n", "My game");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    pump();
    EXPECT_EQ(frame->text(), "My game");
    EXPECT_FALSE(frame->style() & plat::WS_THICKFRAME);
    EXPECT_FALSE(frame->style() & plat::WS_MAXIMIZEBOX);
    const plat::Rect game = frame->gameWindow().rect();
    EXPECT_EQ(game.width(), 640);
    EXPECT_EQ(game.height(), 480);
    EXPECT_TRUE(QVGameEngine::instance()->isStarted());
    EXPECT_EQ(QVGameEngine::instance()->currentType(),
              QVGameEngine::instance()->root()->getFirstChild()->getTypeId());
}

TEST_F(MainFrameTest, FailedGameStartFailsTheFrame) {
    // No script: the engine cannot start.
    frame = std::make_unique<QVMainFrame>();
    EXPECT_FALSE(frame->createFrame());
    EXPECT_FALSE(frame->exists());
}

TEST_F(MainFrameTest, MenuHoldsFileOptionsAndHelp) {
    auto menu = buildMainMenu();
    ASSERT_EQ(menu->count(), 3);
    EXPECT_EQ(menu->subMenu(0)->itemId(0), ID_APP_EXIT);
    // The options pop-up starts with one empty item that triggers append to.
    ASSERT_EQ(menu->subMenu(kOptionsPopup)->count(), 1);
    EXPECT_EQ(menu->subMenu(kOptionsPopup)->items()[0].text, "");
    EXPECT_EQ(menu->subMenu(2)->itemId(0), ID_APP_ABOUT);
}

TEST_F(MainFrameTest, ModelessWindowIsTakenOnceAndForgottenOnlyByItself) {
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    const plat::HWND a = 101, b = 102;
    frame->registerModeless(1, a);
    frame->registerModeless(1, b);
    EXPECT_EQ(frame->modelessWindow(), a);
    frame->registerModeless(0, b);
    EXPECT_EQ(frame->modelessWindow(), a);
    frame->registerModeless(0, a);
    EXPECT_EQ(frame->modelessWindow(), 0u);
    frame->registerModeless(1, b);
    EXPECT_EQ(frame->modelessWindow(), b);
}

// A popup control's window that keeps the activation changes it is told of.
class ActivationRecorder : public plat::Window {
public:
    uint32_t state = 99;
    plat::HWND other = 1;
    bool minimized = false;
    int calls = 0;

protected:
    void onActivate(uint32_t s, plat::HWND o, bool m) override {
        state = s;
        other = o;
        minimized = m;
        ++calls;
    }
};

TEST_F(MainFrameTest, ActivationIsPassedToTheModelessWindow) {
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    ActivationRecorder popup;
    plat::WindowParams params;
    params.style = plat::WS_POPUP;
    params.rect = {0, 0, 10, 10};
    ASSERT_TRUE(popup.create(params));
    const struct {
        plat::WPARAM wp;
        plat::LPARAM lp;
        uint32_t state;
        bool minimized;
    } cases[] = {
        {plat::WA_ACTIVE, 0, plat::WA_ACTIVE, false},
        {plat::WA_INACTIVE | 0x10000, 77, plat::WA_INACTIVE, true},
        {plat::WA_CLICKACTIVE, 5, plat::WA_CLICKACTIVE, false},
    };
    // Nothing is passed on before the window is registered.
    frame->sendMessage(plat::WM_ACTIVATE, plat::WA_ACTIVE, 0);
    EXPECT_EQ(popup.calls, 0);
    frame->registerModeless(1, popup.handle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wp);
        frame->sendMessage(plat::WM_ACTIVATE, c.wp, c.lp);
        EXPECT_EQ(popup.state, c.state);
        EXPECT_EQ(popup.minimized, c.minimized);
        EXPECT_EQ(popup.other, static_cast<plat::HWND>(c.lp));
    }
}

TEST_F(MainFrameTest, EndCommandClosesTheFrameAndEndsTheLoop) {
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    frame->registerModeless(1, 101);
    plat::postMessage(frame->handle(), WM_QV_COMMAND, QVMainFrame::kAppCommand,
                      QVMainFrame::kEndProgram);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_FALSE(frame->exists());
    EXPECT_EQ(frame->modelessWindow(), 0u);
}

// The game screen, hidden while it is the frame's shown child, is shown
// again by its next redraw.
TEST_F(MainFrameTest, AHiddenGameScreenIsShownAgainByItsNextRedraw) {
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    frame->showWindow(plat::SW_SHOW);
    pump();
    QVGameWnd& game = frame->gameWindow();
    ASSERT_TRUE(game.isVisible());
    game.showWindow(plat::SW_HIDE);
    ASSERT_FALSE(game.isVisible());
    plat::sendMessage(game.handle(), WM_QV_COMMAND, QVCommand::kSelect, 0);
    EXPECT_TRUE(game.isVisible());
}

// The menu reaches the frame: a trigger's item runs its function through the
// game screen, and the frame's own Exit still closes it.
TEST_F(MainFrameTest, MenuCommandsReachTheGameScreenFirst) {
    loadScript(
        "@VAR VarMode=Def,$got=none\n"
        "@FUNC Mode=Def,Name=cb\n{\n@VAR VarMode=Set,$got=menu\n}\n"
        "@TRIGGER MODE=ADDMENU,NAME=item,CALLBACK=cb\n"
        "Wait here.\n",
        "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    pump();
    QVVarEntry* got = QVGameEngine::instance()->globalScope().find("$got");
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->valueText(), "none");
    plat::postMessage(frame->handle(), plat::WM_COMMAND, 1301, 0);
    pump();
    EXPECT_EQ(got->valueText(), "menu");
    plat::postMessage(frame->handle(), plat::WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_FALSE(frame->exists());
}

// A control that wants the frame's activation becomes its modeless window
// while it lives.
TEST_F(MainFrameTest, APopupControlIsTheFramesModelessWindowWhileItLives) {
    std::filesystem::copy_file(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_testlend.so",
                               folder + "qvp_testlend.so");
    loadScript(
        "@CUSTOM Action=Startup,DLLName=qvp_testlend.so,X=0,Y=300,CX=640,CY=180,ResID=1220,"
        "Varlist=x\n"
        "Shown.\n"
        "@CUSTOM Action=Finaly,ResID=1220\n"
        "Gone.\n",
        "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    pump();
    QVCustomCtrl* control = QVGameEngine::instance()->ctrlHost().findControl(1220);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(frame->modelessWindow(), control->handle());
    // Moving on from the shown message runs on to the control's end.
    QVEngineEvent click;
    QVGameEngine::instance()->dispatch(click);
    pump();
    EXPECT_EQ(QVGameEngine::instance()->ctrlHost().findControl(1220), nullptr);
    EXPECT_EQ(frame->modelessWindow(), 0u);
}

// The player's way to the menu: a click on a title or Alt and its letter,
// then an item; About opens its dialog, Exit ends the program.
TEST_F(MainFrameTest, MenusOpenByClickAndByKeyAndTheirItemsWork) {
    loadScript("Wait here.\n", "t");
    QVApp app;
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    frame->showWindow(plat::SW_SHOW);
    pump();
    plat::MenuBar* bar = plat::MenuBar::of(frame->handle());
    ASSERT_NE(bar, nullptr);
    std::vector<plat::ModalRequest> dialogs;
    plat::ModalLoop::setAnswerHook([&](const plat::ModalRequest& r) -> std::optional<int32_t> {
        dialogs.push_back(r);
        return plat::IDOK;
    });
    const plat::Rect help = bar->itemRect(2);
    plat::headless::click(bar->handle(), {(help.left + help.right) / 2, 10});
    pump();
    ASSERT_EQ(bar->openIndex(), 2);
    plat::headless::click(bar->popupWindow(), {30, 12});
    pump();
    ASSERT_EQ(dialogs.size(), 1u) << "About opens its dialog";
    EXPECT_EQ(dialogs[0].kind, plat::ModalRequest::Kind::Dialog);
    EXPECT_EQ(bar->openIndex(), -1);

    plat::headless::keyDown(frame->gameWindow().handle(), 'F', 1, plat::MOD_ALT);
    pump();
    ASSERT_EQ(bar->openIndex(), 0);
    plat::headless::key(frame->gameWindow().handle(), plat::VK_RETURN);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0) << "Exit ends the program";
    EXPECT_FALSE(frame->exists());
    plat::ModalLoop::setAnswerHook(nullptr);
}

// Closing the window while a dialog of the game is open ends the program as
// Exit does: the dialog goes with its owner, and the loop ends.
TEST_F(MainFrameTest, ClosingTheWindowDuringADialogEndsTheProgram) {
    loadScript("Wait here.\n", "t");
    QVApp app;
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    frame->showWindow(plat::SW_SHOW);
    pump();
    int idleCalls = 0;
    plat::ModalLoop::setIdleHook([&](plat::HWND dialog) {
        if (idleCalls++ == 0) {
            EXPECT_EQ(plat::ModalLoop::depth(), 1) << "the About dialog runs";
            plat::headless::requestClose(frame->handle());
        }
    });
    plat::postMessage(frame->handle(), plat::WM_COMMAND, ID_APP_ABOUT, 0);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    plat::ModalLoop::setIdleHook(nullptr);
    EXPECT_EQ(idleCalls, 1);
    EXPECT_FALSE(frame->exists());
}

// A game waiting for the player sleeps until its next timer: a minute of
// waiting costs a few wake-ups of the loop, not a busy loop.
TEST_F(MainFrameTest, AWaitingGameWakesOnlyForItsTimers) {
    loadScript("Wait here.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    pump();
    ASSERT_TRUE(QVGameEngine::instance()->waitsForClick());
    const uint32_t start = plat::Clock::now();
    int wakes = 0;
    while (plat::Clock::now() - start < 60000 && wakes < 100000) {
        plat::Ui::pump();
        plat::Ui::waitForWork();
        ++wakes;
    }
    // The cursor blinks every 800 ms: about 75 wake-ups, some more for the
    // text appearing; a loop that never sleeps would reach the bound.
    EXPECT_LT(wakes, 300);
    EXPECT_GE(plat::Clock::now() - start, 60000u);
}

TEST_F(MainFrameTest, OtherCommandsLeaveTheFrameAsItIs) {
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    QVGameEngine* engine = QVGameEngine::instance();
    for (plat::LPARAM lp : {0, 4, 9}) {
        frame->sendMessage(WM_QV_COMMAND, QVMainFrame::kAppCommand, lp);
    }
    frame->sendMessage(WM_QV_COMMAND, 7, QVMainFrame::kRestart);
    pump();
    EXPECT_TRUE(frame->exists());
    EXPECT_EQ(QVGameEngine::instance(), engine);
}

TEST_F(MainFrameTest, RestartThatCannotLoadClosesTheFrame) {
    // Without the application there is no game to load again.
    loadScript("Text.\n", "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    plat::postMessage(frame->handle(), WM_QV_COMMAND, QVMainFrame::kAppCommand,
                      QVMainFrame::kRestart);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_FALSE(frame->exists());
}

// A report a control posts after a restart was asked for goes with its
// engine: its set is freed by the plug-in's code, which is unloaded with the
// engine, and it was not the next engine's to see.
TEST_F(MainFrameTest, AControlsReportQueuedBehindARestartGoesWithItsEngine) {
    std::filesystem::copy_file(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_testctrl.so",
                               folder + "qvp_testctrl.so");
    loadScript(
        "@VAR VarMode=Def,$Key=0\n"
        "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=64,CY=64,ResID=1201,"
        "Varlist=x\n"
        "@CUSTOM Action=Update,ResID=1201,Varlist=keys\n"
        "Got a key.\n",
        "t");
    frame = std::make_unique<QVMainFrame>();
    ASSERT_TRUE(frame->createFrame());
    pump();
    QVCustomCtrl* control = QVGameEngine::instance()->ctrlHost().findControl(1201);
    ASSERT_NE(control, nullptr);
    // The key is handled first; the report the control posts for it then
    // waits behind the restart, which cannot load a game here and closes
    // the frame.
    plat::postMessage(control->handle(), plat::WM_KEYDOWN, plat::VK_RIGHT, 0);
    plat::postMessage(frame->handle(), WM_QV_COMMAND, QVMainFrame::kAppCommand,
                      QVMainFrame::kRestart);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_FALSE(frame->exists());
}

}  // namespace
