/*
 * Runs hand-built statement trees through the engine and checks where each run stops and what it
 * leaves behind. A test builds its tree, hands it to start(), which runs to the first stop, and
 * then sends events one at a time, comparing the text, the call depth, the variables and the
 * trace. What the engine posts to windows is recorded by the frame, so pump() has to come before
 * such checks. The jump and chain tests take their cases from tables.
 */
#include <gtest/gtest.h>

#include "engine/run/QVDebugText.h"
#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/EngineFixture.h"
#include "foundation/QVMessages.h"

namespace {

using E = QVEngineEvent;

TEST_F(EngineTest, MessagesStopTheRunAndContinueMovesOnWhileResumeRunsTheSameAgain) {
    auto root = tree.root();
    tree.message(root.get(), "one");
    tree.message(root.get(), "two");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(currentText(), "one");
    // Running the statement again must leave the text at "one"; a resume that moved on would
    // already show "two" here.
    EXPECT_EQ(dispatchCode(E::kResume), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "one");
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "two");
    EXPECT_TRUE(engine().waitsForClick());
}

TEST_F(EngineTest, RunningPastTheEndFinishesTheGame) {
    auto root = tree.root();
    tree.message(root.get(), "only");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_TRUE(engine().isStarted());
    // The result tells the caller at once that the script has ended. The frame learns it from a
    // window message, which is why pump() comes before that check.
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kFinished);
    EXPECT_FALSE(engine().isStarted());
    EXPECT_TRUE(trace.contains("script nothing. finalize."));
    pump();
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kEndProgram));
}

TEST_F(EngineTest, JumpSkipsToTheStatementAfterTheLabelAndRecordsIt) {
    auto root = tree.root();
    tree.jump(root.get(), "L2");
    tree.message(root.get(), "skipped");
    tree.label(root.get(), "L2");
    tree.message(root.get(), "landed");
    // Two labels carry the same id, and the jump takes the first one in the script.
    tree.label(root.get(), "L2");
    tree.message(root.get(), "second label of the same id");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(currentText(), "landed");
    EXPECT_EQ(engine().currentLabel(), "L2");
    EXPECT_TRUE(trace.contains("======== jump Label[L2] ========"));
}

TEST_F(EngineTest, JumpOutOfNestedBlocksEmptiesTheCallStack) {
    auto root = tree.root();
    QVStatement* outer = tree.block(root.get());
    QVStatement* inner = tree.block(outer);
    tree.message(inner, "deep");
    tree.jump(inner, "top");
    tree.label(root.get(), "top");
    tree.message(root.get(), "at top");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(currentText(), "deep");
    // Each open block adds one level, so the message inside two blocks is at depth 2. The jump to
    // a label of the root must leave both at once, or later statements would run in a block's
    // scope.
    EXPECT_EQ(engine().callDepth(), 2u);
    dispatchCode(E::kContinue);
    EXPECT_EQ(currentText(), "at top");
    EXPECT_EQ(engine().callDepth(), 0u);
}

struct BadJump {
    const char* name;
    const char* target;  // null: a jump statement without its label id
    const char* trace;
    // True when the jump ends the game, false when the run stays at the jump statement.
    bool ends;
};

// gtest finds this overload by the argument's type and uses it to describe a failing case; the
// null target needs its own text because a null pointer must not be streamed as a string.
void PrintTo(const BadJump& c, std::ostream* os) {
    *os << "JumpID " << (c.target ? c.target : "not written");
}

class EngineBadJumpTest : public EngineTest, public ::testing::WithParamInterface<BadJump> {};

// A jump that finds no label ends the game; an empty label (an empty variable,
// a jump without its id) leaves the run where it was, and the next event goes
// on after the jump.
TEST_P(EngineBadJumpTest, EndsTheGameUnlessTheLabelIsEmpty) {
    const BadJump& c = GetParam();
    auto root = tree.root();
    tree.var(root.get(), "def", "$empty", "");
    tree.var(root.get(), "def", "$far", "far");
    QVStatement* body = tree.block(root.get());
    // A label inside a block cannot be reached from a jump outside it, so the "nested label" case
    // ends the game just as a missing label does.
    tree.label(body, "nested");
    // This is the fifth statement built, after two variables, the block and its label, and that
    // makes the [5] in the expected traces.
    QVStatement* jump =
        c.target ? tree.jump(root.get(), c.target) : tree.plain(root.get(), 8, "@JUMP");
    tree.message(root.get(), "after the jump");
    auto h = std::make_unique<FixtureHandlers>();
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    // The result is not asserted, because some cases end the game within this very call.
    engine().start();
    EXPECT_TRUE(trace.contains(c.trace)) << c.name;
    pump();
    EXPECT_EQ(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kEndProgram), c.ends);
    EXPECT_EQ(engine().isStarted(), !c.ends);
    // After the end of the game there is no run left to continue, so the checks below apply only
    // to the empty labels.
    if (c.ends) return;
    EXPECT_FALSE(trace.contains("linkid nothing. finalize."));
    EXPECT_EQ(engine().currentStatement(), jump);
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "after the jump");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineBadJumpTest,
    ::testing::Values(
        BadJump{"missing", "nowhere", "[5], linkid nothing. finalize. linkid=nowhere", true},
        BadJump{"nested label", "nested", "[5], linkid nothing. finalize. linkid=nested", true},
        BadJump{"variable to missing", "$far", "[5], linkid nothing. finalize. linkid=far", true},
        BadJump{"empty variable", "$empty", "linkID variable(replace)=", false},
        BadJump{"no label id", nullptr, "linkID empty.", false}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in these names, so "nested label"
        // becomes "nested_label".
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// Label A stands before B, so a run that ignored the jump or missed its target would show "at A"
// first.
TEST_F(EngineTest, JumpThroughAVariableTakesItsValue) {
    auto root = tree.root();
    tree.var(root.get(), "def", "$to", "B");
    tree.jump(root.get(), "$to");
    tree.label(root.get(), "A");
    tree.message(root.get(), "at A");
    tree.label(root.get(), "B");
    tree.message(root.get(), "at B");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(currentText(), "at B");
    EXPECT_TRUE(trace.contains("linkID variable(replace)=B"));
}

// Each case: the value of $x, then the messages the chain shows.
struct ChainCase {
    const char* x;
    std::vector<std::string> shown;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << "x is " << c.x;
}

class EngineChainTest : public EngineTest, public ::testing::WithParamInterface<ChainCase> {};

// With $x at 2 the first test fails, "else if 2" runs and "else" is skipped. With $x at 1 the
// "else" test (not equal to 2) would be true on its own, but the chain has already had its true
// condition and must skip it. With $x at 3 only "else" is left to run.
TEST_P(EngineChainTest, OnlyTheFirstTrueConditionOfAChainRuns) {
    auto root = tree.root();
    tree.var(root.get(), "def", "$x", GetParam().x);
    tree.message(tree.condition(root.get(), "@If", "$x", "1"), "if 1");
    // Statements between two conditions do not break the chain, not even
    // one the run waits at.
    tree.var(root.get(), "set", "$unused", "");
    tree.message(root.get(), "between");
    tree.message(tree.condition(root.get(), "", "$x", "2"), "else if 2");
    tree.message(tree.condition(root.get(), "", "$x", "2", false), "else");
    // A leading "@" starts a new chain, tested whatever came before.
    tree.message(tree.condition(root.get(), "@If", "$x", "1"), "new chain 1");
    tree.message(root.get(), "end");
    ASSERT_TRUE(start(std::move(root)));
    // start() has already stopped at the first message, so its text is taken here; each continue
    // then adds one more until the run no longer stops.
    std::vector<std::string> shown{currentText()};
    while (dispatchCode(E::kContinue) == QVGameEngine::kStopped) shown.push_back(currentText());
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineChainTest,
                         ::testing::Values(ChainCase{"1",
                                                     {"if 1", "between", "new chain 1", "end"}},
                                           ChainCase{"2", {"between", "else if 2", "end"}},
                                           ChainCase{"3", {"between", "else", "end"}}));

TEST_F(EngineTest, WhileLoopTestsAgainEachPassAndDiscardsThePassVariables) {
    auto root = tree.root();
    tree.var(root.get(), "def", "$i", "0");
    // The last argument false turns the test into "not equal", so the body runs for $i at 0, 1 and
    // 2 and is left when $i reaches 3.
    QVStatement* body = tree.condition(root.get(), "@While", "$i", "3", false);
    tree.var(body, "def", "$pass", "local");
    tree.var(body, "add", "$i", "1");
    tree.message(body, "pass");
    tree.message(root.get(), "after");
    ASSERT_TRUE(start(std::move(root)));
    int passes = 0;
    while (currentText() == "pass") {
        ++passes;
        // $pass is defined anew in each pass, which works because the scope of the pass before has
        // been discarded.
        EXPECT_EQ(value("$pass"), "local");
        ASSERT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(currentText(), "after");
    EXPECT_EQ(engine().callDepth(), 0u);
    EXPECT_EQ(value("$pass"), "undefined");
    EXPECT_EQ(value("$i"), "3");
}

// Both $inner and the block's own $g live in the block's scope. The inner $g only hides the global
// one, so "global" must come back once the block is left.
TEST_F(EngineTest, BlocksOpenAScopeAndAnEmptyBlockIsPassedOver) {
    auto root = tree.root();
    tree.block(root.get());
    QVStatement* b = tree.block(root.get());
    tree.var(b, "def", "$inner", "1");
    tree.var(b, "def", "$g", "shadow");
    tree.message(b, "inside");
    tree.message(root.get(), "outside");
    engine().globalScope().define(1, "$g", "global", nullptr, nullptr);
    ASSERT_TRUE(start(std::move(root)));
    // The empty block is statement 1 and the filled one is statement 2, so this line records the
    // entry into the second block.
    EXPECT_EQ(trace.count("stack enter. by item=[@BLOCK][2][1]"), 1u);
    EXPECT_EQ(engine().callDepth(), 1u);
    EXPECT_EQ(value("$inner"), "1");
    EXPECT_EQ(value("$g"), "shadow");
    dispatchCode(E::kContinue);
    EXPECT_EQ(currentText(), "outside");
    EXPECT_EQ(value("$inner"), "undefined");
    EXPECT_EQ(value("$g"), "global");
}

// A click is never built at a timed wait (the screen asks waitsForClick);
// the timer's event ends it.
TEST_F(EngineTest, TimedWaitAsksTheGameScreenForItsTimerAndItsEventEndsIt) {
    auto root = tree.root();
    tree.wait(root.get(), 5);
    tree.message(root.get(), "after wait");
    // The count times the unit gives the timer's length: 5 * 100 = 500 ms, the value the frame
    // receives below.
    engine().setWaitUnit(100);
    // The frame also takes the place of the game window, so that it records the timer request sent
    // there.
    engine().setWindows(frame->handle(), frame->handle());
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(engine().currentWait(), engine().currentStatement());
    EXPECT_FALSE(engine().waitsForClick());
    pump();
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 10, 500));
    EXPECT_EQ(dispatchCode(E::kWaitElapsed), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "after wait");
    EXPECT_EQ(engine().currentWait(), nullptr);
    // No wait left: a late timer event is refused.
    EXPECT_EQ(dispatchCode(E::kWaitElapsed), QVGameEngine::kRefused);
}

// A count no timer can serve registers nothing: the wait stops the run and
// waits for a click, as a count of 0 does.
TEST_F(EngineTest, WaitLengthsOutsideTheRangeWaitForAClick) {
    auto root = tree.root();
    // 600 is still accepted, as the next test shows, so 601 is the first count past the upper end.
    tree.wait(root.get(), 601);
    tree.wait(root.get(), -5);
    // An over-long digit string reads as the largest number, not as garbage.
    tree.wait(root.get(), 1)->setText(100001, "99999999999999999999");
    tree.message(root.get(), "reached");
    engine().setWindows(frame->handle(), frame->handle());
    ASSERT_TRUE(start(std::move(root)));
    for (int line = 1; line <= 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(engine().currentType(), 10);
        EXPECT_EQ(engine().currentLine(), line);
        // No wait is registered for such a count, so a timer event would have nothing to end and a
        // click is the way on.
        EXPECT_EQ(engine().currentWait(), nullptr);
        EXPECT_TRUE(engine().waitsForClick());
        EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    }
    EXPECT_EQ(currentText(), "reached");
    pump();
    for (const RecordingFrame::Entry& e : frame->received)
        EXPECT_FALSE(e.msg == WM_QV_COMMAND && e.wp == 10) << "a wait timer was asked for";
    EXPECT_TRUE(trace.contains("[1], wait out of range. count=601"));
    EXPECT_TRUE(trace.contains("[2], wait out of range. count=-5"));
    EXPECT_TRUE(trace.contains("[3], wait out of range. count=2147483647"));
}

TEST_F(EngineTest, TimedWaitMillisecondsStopAtTheLargestTimer) {
    auto root = tree.root();
    tree.wait(root.get(), 600);
    tree.wait(root.get(), 7);
    // 600 * 10000000 is 6000000000, more than a 32-bit signed number holds, so the timer must be
    // asked for with INT32_MAX and not with a wrapped value.
    engine().setWaitUnit(10000000);
    engine().setWindows(frame->handle(), frame->handle());
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(engine().currentWait(), engine().currentStatement());
    // The unit is read when a wait is reached, not when the game starts. Changing it before the
    // event makes the second wait 7 * 3 = 21 ms.
    engine().setWaitUnit(3);
    dispatchCode(E::kWaitElapsed);
    pump();
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 10, INT32_MAX));
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 10, 21));
}

// A count of 0 is the plain click wait: it stops the run without a timer, and the same continue
// event that leaves a message ends it.
TEST_F(EngineTest, ClickWaitEndsOnContinue) {
    auto root = tree.root();
    tree.wait(root.get(), 0);
    tree.message(root.get(), "next");
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_TRUE(engine().waitsForClick());
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "next");
}

TEST_F(EngineTest, DebugTextsGoToTheDebugWindowCutAtTheirLength) {
    auto root = tree.root();
    tree.message(root.get(), "m");
    ASSERT_TRUE(start(std::move(root)));
    // No debug window is set yet, so this text is dropped and not kept for later; the final list
    // starts with the next one.
    debugPrint(8, "%s", "no window yet");
    engine().setWindows(frame->handle(), 0, frame->handle());
    debugPrint(8, "%s", "0123456789");
    // The limit of 5 falls in the middle of the third character, as each takes two units. The cut
    // goes back to a whole character and leaves two.
    debugPrintKind(1, 5, "%s", "ああああ");
    dispatchCode(E::kResume);
    // The resume before this stops at the message again. This default event has code 0 and moves
    // past the last statement, so the done message below carries kFinished.
    engine().dispatch(E{});
    pump();
    EXPECT_EQ(frame->debugTexts, (std::vector<std::string>{"01234567", "ああ"}));
    EXPECT_TRUE(frameGot(WM_QV_ENGINERUN, 0, 0));
    EXPECT_TRUE(frameGot(WM_QV_ENGINEDONE, QVGameEngine::kFinished, 0));
}

}  // namespace
