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

class EngineEventTest : public EngineTest {
protected:
    // A control statement that asks to be waited for (id 1201) between two messages.
    void startWithControl() {
        auto root = tree.root();
        tree.message(root.get(), "before");
        tree.plain(root.get(), 18, "@CUSTOM");
        tree.message(root.get(), "after");
        engine().globalScope().define(1, "$score", "0", nullptr, nullptr);
        ASSERT_TRUE(start(std::move(root)));
        handlers->custom = [this](QVStatement&) {
            engine().setAwaitedControl(1201);
            return true;
        };
    }
};

// Only an event that ends the current wait moves the run on; anything else
// is refused and the run stays where it is.
TEST_F(EngineEventTest, EventsThatDoNotEndTheWaitAreRefused) {
    startWithControl();
    ASSERT_EQ(currentText(), "before");
    struct Case {
        const char* what;
        E event;
    } atMessage[] = {
        {"unawaited control", controlEvent(1205, 7)},
        {"selection button", E{E::kSelect, 0, 0, 0, 0, 0}},
        {"wait timer", E{E::kWaitElapsed, -1, 0, 0, 0, 0}},
    };
    for (Case& c : atMessage) {
        EXPECT_EQ(engine().run(c.event), QVGameEngine::kRefused) << c.what;
        EXPECT_EQ(currentText(), "before") << c.what;
    }
    EXPECT_EQ(value("$score"), "0");

    // At the control: a click, and a report from another control, wait on.
    ASSERT_EQ(dispatchCode(E::kContinue), QVGameEngine::kStopped);
    ASSERT_EQ(engine().currentType(), 18);
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kRefused);
    EXPECT_EQ(engine().run(controlEvent(1202, 5)), QVGameEngine::kRefused);
    EXPECT_EQ(engine().awaitedControl(), 1201);
    EXPECT_EQ(engine().currentType(), 18);
    EXPECT_EQ(value("$score"), "0");

    // The awaited control's report applies its values and moves on.
    EXPECT_EQ(engine().run(controlEvent(1201, 42)), QVGameEngine::kStopped);
    EXPECT_EQ(value("$score"), "42");
    EXPECT_EQ(engine().awaitedControl(), 0);
    EXPECT_EQ(currentText(), "after");
}

TEST_F(EngineEventTest, SelectionWaitsForItsButtonsOnly) {
    auto root = tree.root();
    tree.plain(root.get(), 4, "@SELECT");
    tree.message(root.get(), "chosen");
    ASSERT_TRUE(start(std::move(root)));
    ASSERT_EQ(engine().currentType(), 4);
    EXPECT_FALSE(engine().waitsForClick());
    EXPECT_TRUE(engine().waitsForInput());
    EXPECT_EQ(dispatchCode(E::kContinue), QVGameEngine::kRefused);
    EXPECT_EQ(dispatchCode(E::kSelect, 2), QVGameEngine::kStopped);
    EXPECT_EQ(currentText(), "chosen");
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
