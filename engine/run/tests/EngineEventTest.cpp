#include <gtest/gtest.h>

#include <memory>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/EngineFixture.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"

namespace {

using E = QVEngineEvent;

// A control's report: a heap cell holding a set with $score = value.
E controlEvent(int id, int value) {
    auto set = std::make_unique<QVParamSet>();
    set->append(std::make_unique<QVParamInt>("$score", value));
    auto* holder = new QVParamHolder{set.release()};
    E e;
    e.code = E::kControl;
    e.id = id;
    e.data = reinterpret_cast<intptr_t>(holder);
    return e;
}

class EngineEventTest : public EngineTest {};

// Only the pre-checks refuse an event (here a wait timer with no wait); any
// other event moves the run on from where it stands, whatever that waits
// for. A report from a control that is not awaited applies nothing and
// leaves the awaited control as it was.
TEST_F(EngineEventTest, OnlyThePreChecksRefuseAnEvent) {
    auto root = tree.root();
    tree.message(root.get(), "one");
    tree.message(root.get(), "two");
    tree.plain(root.get(), 18, "@CUSTOM");
    tree.message(root.get(), "three");
    tree.message(root.get(), "four");
    engine().globalScope().define(1, "$score", "0", nullptr, nullptr);
    ASSERT_TRUE(start(std::move(root)));
    handlers->custom = [this](QVStatement&) {
        engine().setAwaitedControl(1201);
        return true;
    };
    ASSERT_EQ(currentText(), "one");
    EXPECT_EQ(engine().run(E{E::kWaitElapsed, -1, 0, 0, 0, 0}), QVGameEngine::kRefused);
    EXPECT_EQ(currentText(), "one");

    struct Step {
        const char* what;
        E event;
        int32_t type;  // where the run stops next
        const char* text;
        int32_t awaited;
        const char* score;
    } steps[] = {
        {"selection event away from a selection", E{E::kSelect, 0, 0, 0, 0, 0}, 1, "two", 0,
         "0"},
        {"unawaited control at a message", controlEvent(1205, 7), 18, "", 1201, "0"},
        {"unawaited control at the control", controlEvent(1202, 5), 1, "three", 1201, "0"},
        {"the awaited control", controlEvent(1201, 42), 1, "four", 0, "42"},
    };
    for (Step& c : steps) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine().run(c.event), QVGameEngine::kStopped);
        EXPECT_EQ(engine().currentType(), c.type);
        if (c.type == 1) {
            EXPECT_EQ(currentText(), c.text);
        }
        EXPECT_EQ(engine().awaitedControl(), c.awaited);
        EXPECT_EQ(value("$score"), c.score);
    }
}

// At a selection any event but one for a disabled choice passes; one
// without a valid index closes the selection without a choice.
TEST_F(EngineEventTest, ASelectionIsLeftByAnyEventThatPassesItsCheck) {
    auto root = tree.root();
    tree.plain(root.get(), 4, "@SELECT");
    tree.message(root.get(), "chosen");
    ASSERT_TRUE(start(std::move(root)));
    ASSERT_EQ(engine().currentType(), 4);
    EXPECT_FALSE(engine().waitsForClick());
    EXPECT_TRUE(engine().waitsForInput());
    engine().globalScope().setNumber("$LastSelection", 9);
    EXPECT_EQ(engine().run(controlEvent(1205, 1)), QVGameEngine::kStopped);
    EXPECT_TRUE(trace.contains("invalid select no=-1"));
    EXPECT_EQ(currentText(), "chosen");
    EXPECT_EQ(value("$LastSelection"), "9");  // no choice taken
}

// A selection that made no buttons (a bad count, a node list too short)
// still stops the run; an event that passes the pre-checks moves on from it.
TEST_F(EngineEventTest, ASelectionWithoutButtonsStillStopsTheRun) {
    auto root = tree.root();
    tree.plain(root.get(), 4, "@SELECT");
    tree.message(root.get(), "after");
    auto h = std::make_unique<FixtureHandlers>();
    int asked = 0;
    h->select = [&](QVStatement&) {
        ++asked;
        return false;
    };
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    ASSERT_TRUE(engine().start());
    pump();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(engine().currentType(), 4);
    EXPECT_EQ(dispatchCode(E::kSelect, -1), QVGameEngine::kStopped);
    EXPECT_TRUE(trace.contains("invalid select no=-1"));
    EXPECT_EQ(currentText(), "after");
}

// A window notified synchronously from inside a statement's step dispatches
// again; that event runs only after the run under way has stopped.
TEST_F(EngineEventTest, ADispatchDuringARunIsDeferredUntilItStops) {
    auto root = tree.root();
    tree.plain(root.get(), 18, "@CUSTOM");
    tree.message(root.get(), "one");
    tree.message(root.get(), "two");
    auto h = std::make_unique<FixtureHandlers>();
    bool nestedResult = true;
    bool sawRunning = false;
    h->custom = [&](QVStatement&) {
        sawRunning = engine().isRunning();
        nestedResult = engine().dispatch(E{});
        return false;
    };
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    ASSERT_TRUE(engine().start());
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(nestedResult);
    EXPECT_TRUE(trace.contains("engine running. event deferred. code=0"));
    // The deferred click ended the wait at "one" after the first run stopped there.
    EXPECT_EQ(currentText(), "two");
    EXPECT_FALSE(engine().isRunning());
}

TEST_F(EngineEventTest, TransitionFlagLivesForOneRun) {
    auto root = tree.root();
    tree.plain(root.get(), 2, "@BMP");
    tree.message(root.get(), "shown");
    auto h = std::make_unique<FixtureHandlers>();
    h->picture = [this](QVStatement&) {
        engine().setTransitionStarted();
        return true;
    };
    engine().setHandlers(std::move(h));
    engine().setScript(std::move(root));
    ASSERT_TRUE(engine().start());
    EXPECT_EQ(engine().currentType(), 2);
    EXPECT_TRUE(engine().resumeAfterEffect());
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    EXPECT_FALSE(engine().resumeAfterEffect());
    EXPECT_EQ(currentText(), "shown");
}

}  // namespace
