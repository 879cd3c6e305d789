// The debugger's own logic without windows: the script's lines and where
// statements begin, the stop decisions and buttons, and the result log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/debug/QVDbgLog.h"
#include "engine/debug/QVDbgScript.h"
#include "engine/debug/QVDbgState.h"
#include "engine/run/QVEngineEvent.h"
#include "script/QVStatementTypes.h"

namespace {

TEST(DbgScript, SplitsAtLineFeedsWithoutTheCarriageReturnsOfCrlf) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"@LABEL LabelID=a\r\nHello\r\n", {"@LABEL LabelID=a", "Hello"}},
        {"@LABEL LabelID=a\nHello", {"@LABEL LabelID=a", "Hello"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        // A carriage return inside a line is the line's.
        {"a\rb\n", {"a\rb"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QVDbgScript(c.text).lines(), c.lines);
    }
}

TEST(DbgScript, EveryLineOfAContinuedStatementBelongsToItsAtLine) {
    const QVDbgScript script(
        "Hello\n"                // 0
        "@SEL SelCount=2,\\\n"   // 1
        "  Sel01Caption=a,\\\n"  // 2
        "\n"                     // 3: blank and comment lines do not end it
        "# a comment\n"          // 4
        "  Sel02Caption=b\n"     // 5
        "@LABEL LabelID=x\n"     // 6
        "ソ\n"                   // 7: ends with the trail byte 0x5C
        "text after it\n");      // 8
    const int starts[] = {0, 1, 1, 1, 1, 1, 6, 7, 8};
    for (int i = 0; i < script.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.statementStart(i), starts[i]);
    }
    EXPECT_TRUE(script.beginsStatement(1));
    EXPECT_FALSE(script.beginsStatement(5));
    EXPECT_FALSE(script.continues(7));
    // The engine reports a continued statement at its last line.
    EXPECT_EQ(script.breakLineOf(6), 2);
    EXPECT_EQ(script.breakLineOf(7), 7);
    EXPECT_EQ(script.statementStart(-1), -1);
    EXPECT_EQ(script.statementStart(9), -1);
}

TEST(DbgScript, TabsStopEveryFourColumns) {
    EXPECT_EQ(QVDbgScript::expandTabs("\tx"), "    x");
    EXPECT_EQ(QVDbgScript::expandTabs("ab\tx"), "ab  x");
    // A double-byte character is two columns wide.
    EXPECT_EQ(QVDbgScript::expandTabs("あ\tx"), "あ  x");
    EXPECT_EQ(QVDbgScript::expandTabs("abcd\t"), "abcd    ");
}

QVDbgCheck check(int line, int type = QVStatementType::kVar, bool show = false) {
    QVDbgCheck c;
    c.line = line;
    c.type = type;
    c.show = show;
    return c;
}

TEST(DbgState, ABreakpointStopsAndEnablesStep) {
    QVDbgState s;
    EXPECT_TRUE(s.toggleBreakpoint(3));
    EXPECT_FALSE(s.checkLine(check(2), 2).stop);
    const QVDbgState::CheckResult r = s.checkLine(check(4), 3);
    EXPECT_TRUE(r.stop);
    EXPECT_TRUE(r.showLine);
    EXPECT_EQ(s.state(), 0u);
    EXPECT_TRUE(s.buttons().stepEnabled);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_FALSE(s.toggleBreakpoint(3));
    EXPECT_FALSE(s.checkLine(check(4), 3).stop);
}

TEST(DbgState, AStatementThatWaitsIsShownWithoutStopping) {
    QVDbgState s;
    const QVDbgState::CheckResult r = s.checkLine(check(5, QVStatementType::kMessage, true), 5);
    EXPECT_FALSE(r.stop);
    EXPECT_TRUE(r.showLine);
    EXPECT_EQ(s.state() & QVDbgState::kRunning, 0u);
}

TEST(DbgState, StepStopsBeforeTheNextStatementThatIsNotABlock) {
    QVDbgState s;
    s.runEnded(2);
    const int flags = s.step();
    EXPECT_EQ(flags, QVEngineEvent::kSkipDebugCheck);
    EXPECT_FALSE(s.buttons().stepEnabled);
    s.runStarted();
    EXPECT_FALSE(s.checkLine(check(7, QVStatementType::kBlock), 7).stop);
    EXPECT_TRUE(s.checkLine(check(8, QVStatementType::kCondition), 8).stop);
    // Once: the statement after it runs on.
    EXPECT_FALSE(s.checkLine(check(9), 9).stop);
}

// Between the slices of a long run the buttons work while the engine runs:
// Step then breaks in as Stop does, instead of resuming a run under way.
TEST(DbgState, StepWhileRunningStopsAtTheNextStatementAndDoesNotResume) {
    QVDbgState s;
    s.runStarted();
    EXPECT_EQ(s.step(), 0);
    EXPECT_FALSE(s.buttons().stepEnabled);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_FALSE(s.checkLine(check(3, QVStatementType::kBlock), 3).stop);
    EXPECT_TRUE(s.checkLine(check(4), 4).stop);
    EXPECT_TRUE(s.buttons().stepEnabled);
    s.runEnded(2);
    EXPECT_EQ(s.step(), QVEngineEvent::kSkipDebugCheck);
}

TEST(DbgState, StopWhileRunningStopsAtTheNextStatementAndDoesNotResume) {
    QVDbgState s;
    s.runStarted();
    EXPECT_EQ(s.runOrStop(), 0);
    EXPECT_TRUE(s.buttons().showsRun);
    EXPECT_TRUE(s.checkLine(check(4), 4).stop);
    s.runEnded(2);
    // Run, from the stop: resumes and no longer stops.
    EXPECT_EQ(s.runOrStop(), QVEngineEvent::kSkipDebugCheck);
    EXPECT_FALSE(s.buttons().showsRun);
    EXPECT_FALSE(s.checkLine(check(5), 5).stop);
}

TEST(DbgState, AStopInsideATakenChainResumesInIt) {
    QVDbgState s;
    s.runEnded(4);
    EXPECT_EQ(s.state(), QVDbgState::kChainedStop);
    EXPECT_EQ(s.step(), QVEngineEvent::kSkipDebugCheck | QVEngineEvent::kChainTaken);
}

TEST(DbgState, RunResultsSetTheButtons) {
    struct Case {
        int result;
        bool enabled;
    } cases[] = {{1, false}, {2, true}, {3, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        QVDbgState s;
        s.runStarted();
        EXPECT_TRUE(s.buttons().runEnabled);
        s.runEnded(c.result);
        EXPECT_EQ(s.buttons().stepEnabled, c.enabled);
        EXPECT_EQ(s.buttons().runEnabled, c.enabled);
        EXPECT_TRUE(s.buttons().showsRun);
    }
}

TEST(DbgState, ARefusedEventLeavesTheDebuggerAsItWas) {
    QVDbgState s;
    s.runStarted();
    s.runEnded(2);
    const QVDbgState::Buttons stopped = s.buttons();
    s.runStarted();
    s.runEnded(0);
    EXPECT_EQ(s.buttons(), stopped);
    EXPECT_EQ(s.state(), 0u);
}

TEST(DbgLog, TheHundredAndSecondTextRemovesTheOldest) {
    QVDbgLog log;
    for (int i = 1; i <= 102; ++i)
        log.add(std::make_unique<QVDebugText>(i, "text " + std::to_string(i), 0));
    EXPECT_EQ(log.size(), QVDbgLog::kLimit + 1);
    ASSERT_NE(log.at(0), nullptr);
    EXPECT_EQ(log.at(0)->line, 2);
    EXPECT_EQ(log.at(100)->line, 102);
    EXPECT_EQ(log.at(101), nullptr);
    EXPECT_EQ(log.at(-1), nullptr);
}

}  // namespace
