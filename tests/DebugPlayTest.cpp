// quavel playing a game compiled with "-dbg": the debugger starts with the
// game, a reload replaces the engine with the debugger closed first, and an
// author sets a breakpoint, stops at it and steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/QVGameDbgThread.h"
#include "engine/debug/QVGameDbgWnd.h"
#include "engine/debug/QVVarDebugWnd.h"
#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "shell/QVAppProfile.h"
#include "shell/QVMainFrame.h"
#include "support/GameFolder.h"

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DebugPlay, AGameCompiledWithDbgRunsUnderTheDebuggerToItsEnd) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=debugged\n");
    game.write("qvs_msg.txt",
               "@VAR VarMode=Def,$A=1\r\n"
               "@LABEL LabelID=only\r\n");
    ASSERT_EQ(game.run("-gen -dbg").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_NE(trace.find("debug window start. lines=2"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LabelId=only"), std::string::npos) << trace;
    EXPECT_NE(trace.find("script nothing. finalize."), std::string::npos) << trace;
}

TEST(DebugPlay, WithoutDbgNoDebuggerStarts) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    EXPECT_EQ(game.run("").status, 0);
    EXPECT_EQ(game.read("trace.txt").find("debug window start."), std::string::npos);
}

// The reload ends the first engine while its debugger is up; the second game
// starts a debugger of its own and the program ends cleanly with it.
TEST(DebugPlay, AReloadUnderTheDebuggerStartsTheNextGameWithItsOwn) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=first\n");
    game.write("next.ini", "[Definition]\nGSName=next\nAPName=second\n");
    game.write("qvs_msg.txt", "@SYS SystemID=RELOADSRC,SystemData1=next\n@LABEL LabelID=never\n");
    game.write("next.txt", "@LABEL LabelID=second\n@LABEL LabelID=third\n@LABEL LabelID=end\n");
    ASSERT_EQ(game.run("-gen -dbg").status, 0);
    ASSERT_EQ(game.run("-gen -dbg -ini next.ini").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_EQ(count(trace, "debug window start."), 2u) << trace;
    EXPECT_NE(trace.find("debug window start. lines=3"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LabelId=second"), std::string::npos) << trace;
}

// A game folder compiled by the real program with "-dbg", then played in the
// main frame over the headless backend, driven through the debug window's own
// controls as an author would.
class DebugSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        QVGameEngine::createInstance();
    }
    void TearDown() override {
        frame.reset();
        QVGameEngine::destroyInstance();
        plat::Ui::shutdown();
    }
    void start(const std::string& script) {
        game.write("quavel.ini", "[Definition]\nAPName=debugged\n");
        game.write("qvs_msg.txt", script);
        const RunResult r = game.run("-gen -dbg");
        ASSERT_EQ(r.status, 0) << r.errors;
        profile.load(game.file("quavel.ini"));
        ASSERT_TRUE(QVGameEngine::instance()->loadGame(&profile.file(), game.path() + "/"));
        frame = std::make_unique<QVMainFrame>();
        ASSERT_TRUE(frame->createFrame());
        frame->showWindow(plat::SW_SHOW);
        settle();
        ASSERT_NE(debugger(), nullptr);
        ASSERT_TRUE(debugger()->running());
    }
    void pump() {
        while (plat::Ui::pump() > 0) {
        }
    }
    // Lets the page's reveal and any transition run to their ends.
    void settle() {
        pump();
        QVGameWnd& screen = frame->gameWindow();
        for (int i = 0; i < 2000 && (screen.transitionRunning() || screen.waitTimerRunning() ||
                                     !screen.messageWindow().isRevealDone());
             ++i) {
            plat::Clock::advance(QVGameWnd::kEffectMs);
            pump();
        }
    }
    void click(plat::HWND window, plat::Point at) {
        plat::headless::click(window, at);
        settle();
    }
    QVGameDbgThread* debugger() { return QVGameEngine::instance()->debugger(); }
    QVGameDbgWnd& dbg() { return *debugger()->debugWnd(); }
    std::string page() { return frame->gameWindow().messageWindow().lineText(0); }
    // The variable window's value text of name; "" when it lists no such row.
    std::string shownValue(const std::string& name) {
        for (const QVVarDebugWnd::Row& row : debugger()->varWnd()->rows())
            if (row.name == name) return row.value;
        return "";
    }

    GameFolder game;
    QVAppProfile profile;
    std::unique_ptr<QVMainFrame> frame;
};

TEST_F(DebugSessionTest, TheDebuggerShowsTheScriptStopsAtABreakpointAndSteps) {
    // Written with CRLF, as an editor on another system saves it.
    start("First page.\r\n"            // 1
          "@VAR VarMode=Def,\\\r\n"    // 2
          "  $A=1\r\n"                 // 3
          "@VAR VarMode=Def,$B=2\r\n"  // 4
          "Second page.\r\n");         // 5
    const std::vector<std::string_view> lines = {"First page.", "@VAR VarMode=Def,\\", "  $A=1",
                                                 "@VAR VarMode=Def,$B=2", "Second page."};
    std::vector<std::string_view> listed;
    for (int i = 0; i < dbg().script().count(); ++i) listed.push_back(dbg().script().line(i));
    EXPECT_EQ(listed, lines);
    EXPECT_EQ(plat::getWindowText(dbg().handle()), "Quavel Debug Window");
    EXPECT_TRUE(plat::isWindowVisible(dbg().handle()));
    EXPECT_EQ(page(), "First page.");
    EXPECT_EQ(dbg().listing().currentLine(), 1);

    // A click in the number column of the continued line sets the
    // breakpoint on the statement's "@" line.
    const int y = dbg().listing().rowTop(2);
    ASSERT_GE(y, 0);
    click(dbg().listing().handle(), {20, y + 3});
    EXPECT_EQ(dbg().state().breakpoints(), std::vector<int32_t>{2});

    click(frame->gameWindow().handle(), {320, 100});
    EXPECT_EQ(dbg().listing().currentLine(), 3);
    EXPECT_EQ(dbg().runButton().caption(), "Run");
    EXPECT_TRUE(plat::isWindowEnabled(dbg().stepButton().handle()));
    EXPECT_EQ(shownValue("$A"), "");

    click(dbg().stepButton().handle(), {16, 8});
    EXPECT_EQ(shownValue("$A"), "1");
    EXPECT_EQ(shownValue("$B"), "");
    EXPECT_EQ(dbg().listing().currentLine(), 4);

    click(dbg().runButton().handle(), {16, 8});
    EXPECT_EQ(shownValue("$B"), "2");
    EXPECT_EQ(page(), "Second page.");
    EXPECT_EQ(dbg().listing().currentLine(), 5);
}

}  // namespace
