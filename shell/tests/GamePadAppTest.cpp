// The application's game pad: a control that takes the key focus starts it
// for the game screen, whose keys then reach that control; giving the focus
// back, a restart and the end of the program stop it. The pad is the
// headless backend's scripted one, its thread paced on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/run/QVEngineEvent.h"
#include "engine/run/QVGameEngine.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/backend/headless/HeadlessPad.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "shell/QVApp.h"
#include "shell/QVMainFrame.h"
#include "support/FrameTest.h"

namespace {

constexpr plat::PadCaps kRange{0, 65535, 0, 65535};
constexpr uint32_t kCentre = 32767;

class GamePadAppTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        plat::headless::padReset();
        std::filesystem::copy_file(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_testctrl.so",
                                   folder + "qvp_testctrl.so");
        QVTraceManager::instance().open((folder + "trace.txt").c_str(), "pad", 10);
    }
    void TearDown() override {
        frame.reset();
        app.stopEngineThreads();
        QVTraceManager::instance().close();
        plat::headless::padReset();
        FrameTest::TearDown();
    }
    void play(const std::string& script) {
        std::ofstream(folder + "qvs_msg.txt", std::ios::binary) << script;
        std::ofstream(folder + "quavel.ini", std::ios::binary) << "[Definition]\nAPName=pad\n";
        generateAndLoad();
        // As the application links every engine it loads.
        QVGameEngine::instance()->setGamePadHook([this](plat::HWND w) { app.gamePad(w); });
        frame = std::make_unique<QVMainFrame>();
        ASSERT_TRUE(frame->createFrame());
        pump();
    }
    bool padRunning() const { return (app.flags() & QVApp::kGamePadRunning) != 0; }
    std::string trace() {
        std::string s;
        plat::fs::readFile(folder + "trace.txt", s);
        return s;
    }
    // The poll thread waiting for its next turn on the clock.
    static void untilPollerWaits() {
        while (plat::Clock::waiterCount() != 1) std::this_thread::yield();
    }

    QVApp app;
};

constexpr const char* kFocusScript =
    "@VAR VarMode=Def,$Key=0\n"
    "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=64,CY=64,ResID=1201,Varlist=x\n"
    "@CUSTOM Action=KeySet,ResID=1201\n"
    "@CUSTOM Action=Update,ResID=1201,Varlist=keys\n"
    "Got a key.\n"
    "@CUSTOM Action=Finaly,ResID=1201\n"
    "Keyboard only.\n";

TEST_F(GamePadAppTest, ThePadsKeysReachTheControlWithTheKeyFocus) {
    plat::headless::padAttach(0, kRange);
    plat::headless::padSet(0, {kCentre, kCentre, 0, 0});
    play(kFocusScript);
    ASSERT_TRUE(padRunning());
    EXPECT_NE(trace().find("game pad startup."), std::string::npos);

    QVVarEntry* key = QVGameEngine::instance()->globalScope().find("$Key");
    ASSERT_NE(key, nullptr);
    untilPollerWaits();
    plat::headless::padSet(0, {65535, kCentre, 0, 0});
    plat::Clock::advance(100);
    // The poll posts the key to the game screen, which hands it to the control.
    while (key->valueText() == "0") {
        pump();
        std::this_thread::yield();
    }
    EXPECT_EQ(key->valueText(), std::to_string(plat::VK_RIGHT));

    // Moving on ends the control that had the key focus: the pad stops.
    QVEngineEvent click;
    QVGameEngine::instance()->dispatch(click);
    pump();
    EXPECT_FALSE(padRunning());
    EXPECT_EQ(QVGameEngine::instance()->currentLine(), 7);
}

TEST_F(GamePadAppTest, WithoutAPadPlayGoesOnWithTheKeyboard) {
    play(kFocusScript);
    EXPECT_FALSE(padRunning());
    EXPECT_NE(trace().find("game pad not startup(keyboard only)."), std::string::npos);
    EXPECT_EQ(QVGameEngine::instance()->globalScope().find("$Key")->valueText(), "0");
}

TEST_F(GamePadAppTest, ARestartStopsThePadBeforeTheEngineGoes) {
    plat::headless::padAttach(1, kRange);
    play(kFocusScript);
    ASSERT_TRUE(padRunning());
    // This application has no game folder to load again: the frame closes,
    // but only after the old engine and its pad are gone.
    plat::postMessage(frame->handle(), WM_QV_COMMAND, QVMainFrame::kAppCommand,
                      QVMainFrame::kRestart);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_FALSE(padRunning());
}

}  // namespace
