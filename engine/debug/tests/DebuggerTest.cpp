// A game that carries its script text runs under the debugger: the listing,
// breakpoints, Step, Stop/Run, Hide/Show and the result log, driven through
// the debug window's own controls over the headless backend.
#include <gtest/gtest.h>


#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/debug/QVCmdLogDlg.h"
#include "engine/debug/QVGameDbgThread.h"
#include "engine/debug/QVGameDbgWnd.h"
#include "engine/debug/QVVarDebugWnd.h"
#include "engine/run/QVDebugText.h"
#include "engine/run/QVStatementHandlers.h"
#include "engine/tests/support/RunawayScripts.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Surface.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "script/QVGameParamRoot.h"
#include "script/QVStatement.h"
#include "script/QVStatementTypes.h"

namespace {

// The engine's own steps, with a hook after each variable statement: what
// the player might do while a run is under way (in a modal loop).
class HookHandlers : public QVStatementHandlers {
public:
    std::function<void(QVStatement&)> afterVar;
    void execVarStatement(QVVarTable& scope, QVStatement& statement) override {
        QVStatementHandlers::execVarStatement(scope, statement);
        if (afterVar) afterVar(statement);
    }
};

class DebuggerTest : public ScriptScreenTest {
protected:
    // Compiles text, keeps it in the root as "-dbg" does, and starts the
    // game with its windows, as the main frame does.
    void startDebugged(const std::string& text) {
        createScreen();
        std::unique_ptr<QVStatement> root = compile(text);
        ASSERT_TRUE(root);
        root->addText(QVGameParamRoot::kScriptText, text.c_str());
        auto handlers = std::make_unique<HookHandlers>();
        hooks = handlers.get();
        engine().setHandlers(std::move(handlers));
        engine().setScript(std::move(root));
        ASSERT_TRUE(engine().start(frame->handle(), game->handle(), 0));
        ASSERT_NE(engine().debugger(), nullptr);
        pump();
        pump();
    }
    QVGameDbgWnd& dbg() { return *engine().debugger()->debugWnd(); }
    QVVarDebugWnd& vars() { return *engine().debugger()->varWnd(); }
    // A click in the listing's number column at the 0-based line.
    void clickNumber(int index) {
        const int y = dbg().listing().rowTop(index);
        ASSERT_GE(y, 0);
        plat::headless::click(dbg().listing().handle(), {20, y + 3});
        pump();
        pump();
    }
    // The pointer moves onto the button first, as a player's does: the
    // button last clicked keeps the capture until the pointer leaves it.
    void press(QVSkinButton& button) {
        plat::headless::mouseMove(button.handle(), {16, 8});
        plat::headless::click(button.handle(), {16, 8});
        pump();
        pump();
    }
    // Red pixels of the listing as presented, in a rectangle of its client.
    int redIn(const plat::Rect& r) {
        const plat::Surface* s = plat::headless::presented(dbg().handle());
        if (!s) return -1;
        const plat::Point top = plat::clientToScreen(dbg().handle(), {0, 0});
        const plat::Point at = plat::clientToScreen(dbg().listing().handle(), {0, 0});
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((s->pixel(at.x - top.x + x, at.y - top.y + y) & 0xFFFFFF) == 0xFF0000) ++n;
        return n;
    }
    HookHandlers* hooks = nullptr;
};

constexpr const char* kContinued =
    "First page.\n"            // 1
    "@VAR VarMode=Def,\\\n"    // 2
    "  $A=1\n"                 // 3
    "@VAR VarMode=Def,$B=2\n"  // 4
    "Second page.\n";          // 5

TEST_F(DebuggerTest, TheListingShowsTheScriptAndTheLineThatWaits) {
    startDebugged(kContinued);
    EXPECT_EQ(dbg().script().count(), 5);
    EXPECT_EQ(dbg().listing().lineCount(), 5);
    EXPECT_EQ(plat::getWindowText(dbg().handle()), "Quavel Debug Window");
    // The run stopped at the first message, which the listing marks.
    EXPECT_EQ(shownText(), "First page.");
    EXPECT_EQ(dbg().listing().currentLine(), 1);
    EXPECT_TRUE(trace.contains("debug window start. lines=5"));
}

TEST_F(DebuggerTest, ABreakpointOnAContinuedLineLandsOnTheAtLineAndStopsThere) {
    startDebugged(kContinued);
    clickNumber(2);
    EXPECT_TRUE(dbg().state().isBreakpoint(2));
    EXPECT_FALSE(dbg().state().isBreakpoint(3));
    clickOn();
    EXPECT_TRUE(trace.contains("debug out."));
    EXPECT_EQ(value("$A"), "undefined");
    // The engine reports the statement at its last line.
    EXPECT_EQ(dbg().listing().currentLine(), 3);
    EXPECT_TRUE(plat::isWindowEnabled(dbg().stepButton().handle()));
    EXPECT_EQ(dbg().runButton().caption(), "Run");
    // A click on the game screen does not skip the statement.
    clickOn();
    EXPECT_EQ(value("$A"), "undefined");
    EXPECT_TRUE(plat::isWindowEnabled(dbg().stepButton().handle()));
    // Step runs it and stops before the next one.
    press(dbg().stepButton());
    EXPECT_EQ(value("$A"), "1");
    EXPECT_EQ(value("$B"), "undefined");
    EXPECT_EQ(dbg().listing().currentLine(), 4);
    // Run goes on to the next page.
    press(dbg().runButton());
    EXPECT_EQ(value("$B"), "2");
    EXPECT_EQ(shownText(), "Second page.");
    EXPECT_FALSE(plat::isWindowEnabled(dbg().stepButton().handle()));
    // A second click takes the breakpoint away.
    clickNumber(1);
    EXPECT_FALSE(dbg().state().isBreakpoint(2));
}

// The dot of a breakpoint, the arrow at the line about to run, and the
// statement's lines in red; the lines after it stay black.
TEST_F(DebuggerTest, TheListingMarksTheBreakpointAndTheStoppedStatement) {
    startDebugged(kContinued);
    clickNumber(1);
    clickOn();
    ASSERT_EQ(dbg().listing().currentLine(), 3);
    pump();
    const int spacing = dbg().listing().lineSpacing();
    auto row = [&](int index, int left, int right) {
        const int y = dbg().listing().rowTop(index);
        return plat::Rect{left, y, right, y + spacing};
    };
    const int textLeft = QVTextView::kTextLeftWithNumbers;
    EXPECT_GT(redIn(row(1, 2, 10)), 0) << "the breakpoint's dot";
    EXPECT_EQ(redIn(row(2, 2, 10)), 0);
    EXPECT_GT(redIn(row(2, 10, 22)), 0) << "the arrow";
    EXPECT_EQ(redIn(row(1, 10, 22)), 0);
    EXPECT_GT(redIn(row(1, textLeft, 300)), 0) << "the statement's first line";
    EXPECT_GT(redIn(row(2, textLeft, 300)), 0) << "its continued line";
    EXPECT_EQ(redIn(row(3, textLeft, 300)), 0) << "the next statement";
    EXPECT_EQ(redIn(row(0, 0, 300)), 0);
}

TEST_F(DebuggerTest, AClickOnAMessageLineSetsNoBreakpoint) {
    startDebugged(kContinued);
    clickNumber(0);
    EXPECT_TRUE(dbg().state().breakpoints().empty());
}

TEST_F(DebuggerTest, StopWhileRunningHaltsBeforeTheNextStatementThatIsNotABlock) {
    startDebugged(
        "Start.\n"                 // 1
        "@VAR VarMode=Def,$A=1\n"  // 2
        "{\n"                      // 3
        "@VAR VarMode=Def,$B=2\n"  // 4
        "}\n"                      // 5
        "End.\n");                 // 6
    hooks->afterVar = [&](QVStatement&) {
        if (value("$B") != "undefined") return;
        // The Stop button, pressed while the run is under way.
        plat::sendMessage(dbg().handle(), WM_QV_NOTIFY, QVGameDbgWnd::kRunId,
                          QVSkinButton::kClicked);
    };
    clickOn();
    EXPECT_EQ(value("$A"), "1");
    EXPECT_TRUE(trace.contains("debug out."));
    EXPECT_EQ(dbg().listing().currentLine(), 4);
    EXPECT_EQ(value("$B"), "undefined");
    hooks->afterVar = nullptr;
    press(dbg().runButton());
    EXPECT_EQ(shownText(), "End.");
}

TEST_F(DebuggerTest, StepPassesABlockStatementAndStopsAtTheFirstStatementInside) {
    startDebugged(
        "Start.\n"                 // 1
        "@VAR VarMode=Def,$Z=0\n"  // 2
        "{\n"                      // 3
        "@VAR VarMode=Def,$A=1\n"  // 4
        "@VAR VarMode=Def,$B=2\n"  // 5
        "}\n"                      // 6
        "End.\n");                 // 7
    clickNumber(1);
    ASSERT_TRUE(dbg().state().isBreakpoint(2));
    // A click on the block's line sets nothing: it is no "@" statement.
    clickNumber(2);
    EXPECT_EQ(dbg().state().breakpoints(), std::vector<int32_t>{2});
    clickOn();
    EXPECT_EQ(dbg().listing().currentLine(), 2);
    press(dbg().stepButton());
    EXPECT_EQ(value("$Z"), "0");
    EXPECT_EQ(dbg().listing().currentLine(), 4);
    EXPECT_EQ(value("$A"), "undefined");
    press(dbg().stepButton());
    EXPECT_EQ(dbg().listing().currentLine(), 5);
    EXPECT_EQ(value("$A"), "1");
    EXPECT_EQ(value("$B"), "undefined");
    press(dbg().runButton());
    EXPECT_EQ(shownText(), "End.");
}

// The engine's check changes the debugger's state only; the listing and the
// buttons follow when the window's queue reaches the notice, so nothing the
// engine calls waits on a window.
TEST_F(DebuggerTest, TheEnginesCheckChangesTheStateAndTheWindowFollowsFromItsQueue) {
    startDebugged(kContinued);
    ASSERT_EQ(dbg().listing().currentLine(), 1);
    dbg().state().toggleBreakpoint(4);
    QVDbgCheck check;
    check.type = QVStatementType::kVar;
    check.line = 4;
    dbg().state().runStarted();
    EXPECT_TRUE(dbg().checkLine(check));
    EXPECT_EQ(dbg().listing().currentLine(), 1);
    EXPECT_EQ(dbg().state().state() & QVDbgState::kRunning, 0u);
    pump();
    EXPECT_EQ(dbg().listing().currentLine(), 4);
    EXPECT_EQ(dbg().runButton().caption(), "Run");
}

// Hide and Show pressed while a run is under way (as in a modal loop the run
// opened): the variable window hides and shows, and the run goes on.
TEST_F(DebuggerTest, HideAndShowDuringARunLeaveTheRunToGoOn) {
    startDebugged(
        "Start.\n"
        "@VAR VarMode=Def,$A=1\n"
        "@VAR VarMode=Def,$B=2\n"
        "End.\n");
    bool pressed = false;
    hooks->afterVar = [&](QVStatement&) {
        if (pressed) return;
        pressed = true;
        plat::sendMessage(dbg().handle(), WM_QV_NOTIFY, QVGameDbgWnd::kHideId,
                          QVSkinButton::kClicked);
        EXPECT_FALSE(vars().isVisible());
        plat::sendMessage(dbg().handle(), WM_QV_NOTIFY, QVGameDbgWnd::kHideId,
                          QVSkinButton::kClicked);
    };
    clickOn();
    pump();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(shownText(), "End.");
    EXPECT_TRUE(vars().isVisible());
    EXPECT_TRUE(dbg().shown());
    ASSERT_FALSE(vars().rows().empty());
    EXPECT_EQ(vars().rows().front().name, "$A");
}

// A restart deletes the engine: its debugger's windows go first, so the
// messages still queued for them (a resume, a new current line, a refresh of
// the variables) meet no window and nothing uses the deleted engine.
TEST_F(DebuggerTest, TheEngineGoesAfterItsDebuggerWithMessagesStillQueued) {
    for (const bool joinFirst : {true, false}) {
        SCOPED_TRACE(joinFirst ? "joined, then deleted" : "deleted");
        startDebugged(kContinued);
        clickNumber(2);
        clickOn();
        ASSERT_EQ(dbg().listing().currentLine(), 3);
        // Queued, not yet handled.
        plat::sendMessage(dbg().handle(), WM_QV_NOTIFY, QVGameDbgWnd::kStepId,
                          QVSkinButton::kClicked);
        debugPrint(128, "queued text");
        vars().refresh();
        const plat::HWND debugWindow = dbg().handle();
        const plat::HWND varWindow = vars().handle();
        if (joinFirst) engine().joinDebugger();
        QVGameEngine::destroyInstance();
        EXPECT_FALSE(plat::isWindow(debugWindow));
        EXPECT_FALSE(plat::isWindow(varWindow));
        QVGameEngine::createInstance();
        engine().setWindows(frame->handle(), game->handle());
        pump();
        EXPECT_EQ(engine().debugger(), nullptr);
        game.reset();
    }
}

TEST_F(DebuggerTest, TheLogKeepsTheLatestTextsAndShowsThemInItsList) {
    startDebugged("Only page.\n");
    for (int i = 1; i <= 102; ++i) debugPrint(128, "text %d", i);
    pump();
    EXPECT_EQ(dbg().log().size(), 101u);
    EXPECT_EQ(dbg().log().at(0)->text, "text 2");
    EXPECT_EQ(dbg().results().sendMessage(plat::LVM_GETITEMCOUNT), 101);
    EXPECT_EQ(dbg().results().itemText(100, 1), "text 102");
    EXPECT_EQ(dbg().results().itemText(100, 0), "1");
    // Texts still queued when the debugger goes are freed with it.
    debugPrint(128, "never shown");
    engine().joinDebugger();
    EXPECT_EQ(engine().debugWindow(), 0u);
    debugPrint(128, "after the debugger");
}

TEST_F(DebuggerTest, ADoubleClickOnAResultShowsItsWholeTextInTheLogDialog) {
    startDebugged("Only page.\n");
    const std::string whole(200, 'x');
    debugPrint(256, "first");
    debugPrint(256, "%s", whole.c_str());
    pump();
    std::string shown;
    std::string title;
    plat::ModalLoop::setIdleHook([&](plat::HWND dialog) {
        title = plat::getWindowText(dialog);
        shown = plat::getWindowText(plat::getDlgItem(dialog, QVCmdLogDlg::kTextId));
        plat::ModalLoop::end(dialog, 1);
    });
    plat::Rect row;
    ASSERT_TRUE(dbg().results().itemRect(1, plat::LVIR_BOUNDS, row));
    const plat::Point at{row.left + 80, row.top + 3};
    plat::headless::click(dbg().results().handle(), at);
    plat::headless::click(dbg().results().handle(), at);
    pump();
    plat::ModalLoop::setIdleHook(nullptr);
    EXPECT_EQ(title, "コマンド結果ログ");
    EXPECT_EQ(shown, whole);
}

// Hidden, the whole window is 48 pixels high: what the display draws around
// it (a window manager's caption and borders) counts, and the row of
// buttons stays whatever it draws.
TEST_F(DebuggerTest, HideShrinksTheWholeWindowTo48PixelsAndHidesTheVariablesShowRestoresBoth) {
    struct Case {
        plat::Rect frame;  // widths of the display's decorations
        int client;        // the window's height hidden
    };
    const Case cases[] = {{{0, 0, 0, 0}, 48}, {{1, 23, 1, 4}, 21}, {{4, 30, 4, 8}, 20}};
    startDebugged("Only page.\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        plat::headless::setFrameExtents(dbg().handle(), c.frame);
        const plat::Rect full = dbg().rect();
        EXPECT_EQ(full.height(), QVGameDbgWnd::kClientHeight);
        press(dbg().hideButton());
        EXPECT_EQ(dbg().rect().height(), c.client);
        EXPECT_EQ(dbg().rect().width(), full.width());
        EXPECT_EQ(dbg().rect().top, full.top);
        EXPECT_EQ(dbg().hideButton().caption(), "Show");
        EXPECT_FALSE(vars().isVisible());
        press(dbg().hideButton());
        EXPECT_EQ(dbg().rect(), full);
        EXPECT_EQ(dbg().hideButton().caption(), "Hide");
        EXPECT_TRUE(vars().isVisible());
    }
}

// The listing's small font keeps "," apart from "." and "{" from "[", which
// a 10-pixel cell drawn without smoothing does not: there the comma is a
// taller stop and the brace has no point.
TEST_F(DebuggerTest, TheListingDrawsCommasAndBracesApartFromStopsAndBrackets) {
    startDebugged("The page.\n#\n#,\n#.\n#{\n#[\n");
    const plat::Surface* s = plat::headless::presented(dbg().handle());
    ASSERT_NE(s, nullptr);
    const plat::Point top = plat::clientToScreen(dbg().handle(), {0, 0});
    const plat::Point at = plat::clientToScreen(dbg().listing().handle(), {0, 0});
    // The dark pixels of a line's text that the line "#" does not have.
    auto glyph = [&](int index) {
        std::set<std::pair<int, int>> ink[2];
        for (int k = 0; k < 2; ++k) {
            const int y0 = dbg().listing().rowTop(k == 0 ? 1 : index);
            for (int y = 0; y < dbg().listing().lineSpacing(); ++y)
                for (int x = QVTextView::kTextLeftWithNumbers; x < QVTextView::kTextLeftWithNumbers + 30; ++x) {
                    const uint32_t p = s->pixel(at.x - top.x + x, at.y - top.y + y0 + y) & 0xFFFFFF;
                    if ((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128) ink[k].insert({y, x});
                }
        }
        std::set<std::pair<int, int>> own;
        for (const auto& p : ink[1])
            if (!ink[0].count(p)) own.insert(p);
        return own;
    };
    auto lowest = [](const std::set<std::pair<int, int>>& g) { return g.empty() ? -1 : g.rbegin()->first; };
    const auto comma = glyph(2), stop = glyph(3);
    ASSERT_FALSE(comma.empty());
    ASSERT_FALSE(stop.empty());
    EXPECT_GT(lowest(comma), lowest(stop)) << "the comma's tail reaches below the stop";
    // A brace's middle juts out left of its stroke above and below it.
    auto pointed = [](const std::set<std::pair<int, int>>& g) {
        std::map<int, int> left;  // row -> leftmost column
        for (const auto& [y, x] : g)
            if (!left.count(y) || x < left[y]) left[y] = x;
        for (auto it = std::next(left.begin()); it != left.end() && std::next(it) != left.end(); ++it)
            if (it->second < std::prev(it)->second && it->second < std::next(it)->second) return true;
        return false;
    };
    EXPECT_TRUE(pointed(glyph(4))) << "the brace has its point";
    EXPECT_FALSE(pointed(glyph(5))) << "a bracket has none";
}

TEST_F(DebuggerTest, TheVariableWindowFollowsTheScopesOfTheRun) {
    startDebugged(
        "@VAR VarMode=Def,$outer=1\n"
        "{\n"
        "@VAR VarMode=Def,$inner=2\n"
        "Inside.\n"
        "}\n"
        "Outside.\n");
    pump();
    auto has = [&](const std::string& name) {
        for (const auto& row : vars().rows())
            if (row.name == name) return true;
        return false;
    };
    EXPECT_TRUE(has("$outer"));
    EXPECT_TRUE(has("$inner"));
    clickOn();
    pump();
    EXPECT_TRUE(has("$outer"));
    EXPECT_FALSE(has("$inner"));
}

class DebugRunawayTest : public DebuggerTest, public ::testing::WithParamInterface<QVRunaway> {};

// A script that never waits gives the loop back between slices, so the Stop
// button is pressed as the player would press it, and breaks in: the walk
// halts before a statement of its loop, which the listing shows. Step runs
// one statement and stops again; Run sets it going, and Stop breaks in again.
TEST_P(DebugRunawayTest, StopBreaksInAndStepAndRunGoOnFromThere) {
    const QVRunaway& r = GetParam();
    startDebugged(r.script);
    ASSERT_TRUE(engine().isRunning());
    EXPECT_EQ(dbg().runButton().caption(), "Stop");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t outs = trace.count("debug out.");
        press(dbg().runButton());
        ASSERT_FALSE(engine().isRunning());
        EXPECT_EQ(trace.count("debug out."), outs + 1);
        EXPECT_EQ(dbg().runButton().caption(), "Run");
        const int stopped = engine().currentLine();
        EXPECT_EQ(dbg().listing().currentLine(), stopped);
        EXPECT_GE(stopped, r.firstLoopLine);
        EXPECT_LE(stopped, r.lastLoopLine);
        // It stays stopped.
        const std::string n = value("$n");
        pump();
        pump();
        EXPECT_EQ(value("$n"), n);

        press(dbg().stepButton());
        EXPECT_FALSE(engine().isRunning());
        EXPECT_EQ(trace.count("debug out."), outs + 2);

        EXPECT_GE(dbg().listing().currentLine(), r.firstLoopLine);
        EXPECT_LE(dbg().listing().currentLine(), r.lastLoopLine);

        press(dbg().runButton());
        EXPECT_TRUE(engine().isRunning());
        EXPECT_EQ(dbg().runButton().caption(), "Stop");
    }
    // Step pressed while it runs breaks in as Stop does.
    const size_t outs = trace.count("debug out.");
    press(dbg().stepButton());
    EXPECT_FALSE(engine().isRunning());
    EXPECT_EQ(trace.count("debug out."), outs + 1);
    pump();
    EXPECT_FALSE(engine().isRunning());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DebugRunawayTest, ::testing::ValuesIn(kQVRunaways),
                         [](const auto& info) { return runawayTestName(info.param); });

// The author closes the debug window while the game stands at a breakpoint:
// the variable window goes with it and the game goes on as Run would have
// it, and plays on without a debugger.
TEST_F(DebuggerTest, ClosingTheWindowAtABreakpointGoesOnAsRunWithoutTheDebugger) {
    startDebugged(kContinued);
    clickNumber(3);
    clickOn();
    ASSERT_EQ(dbg().listing().currentLine(), 4);
    ASSERT_EQ(value("$B"), "undefined");
    const plat::HWND debugWindow = dbg().handle();
    const plat::HWND varWindow = vars().handle();
    plat::headless::requestClose(debugWindow);
    pump();
    pump();
    EXPECT_FALSE(plat::isWindow(debugWindow));
    EXPECT_FALSE(plat::isWindow(varWindow));
    EXPECT_EQ(engine().debugWindow(), 0u);
    EXPECT_TRUE(trace.contains("debug window closed."));
    EXPECT_EQ(value("$A"), "1");
    EXPECT_EQ(value("$B"), "2");
    EXPECT_EQ(shownText(), "Second page.");
    clickOn();
    EXPECT_TRUE(trace.contains("script nothing. finalize."));
    EXPECT_FALSE(trace.contains("debugger stopped. event refused. code=0"));
}

// Closed while the game waits for the player or runs, the game stays where
// it is: nothing runs again, a running script goes on unchecked.
TEST_F(DebuggerTest, ClosingTheWindowWhileTheGameWaitsOrRunsLeavesItWhereItIs) {
    startDebugged(kContinued);
    ASSERT_EQ(shownText(), "First page.");
    const size_t steps = trace.count("[@MSG][1]");
    ASSERT_EQ(steps, 1u);
    plat::headless::requestClose(dbg().handle());
    pump();
    pump();
    EXPECT_EQ(engine().debugWindow(), 0u);
    EXPECT_EQ(trace.count("[@MSG][1]"), steps) << "the waiting message did not run again";
    clickOn();
    EXPECT_EQ(shownText(), "Second page.");

    startDebugged(kQVRunaways[0].script);
    ASSERT_TRUE(engine().isRunning());
    plat::headless::requestClose(dbg().handle());
    pump();
    const std::string n = value("$n");
    pump();
    EXPECT_TRUE(engine().isRunning());
    EXPECT_NE(value("$n"), n);
    EXPECT_EQ(trace.count("debug out."), 0u);
}

}  // namespace
