// Scripts that run long without waiting, or never wait at all: the walk is
// cut into slices between which the message loop handles its windows, input,
// timers and a quit request, and then goes on where it was. The slices change
// nothing a script can see.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/run/QVStatementHandlers.h"
#include "engine/tests/support/RunawayScripts.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"

namespace {

class RunawayTest : public ScriptScreenTest {
protected:
    // Pumps until the run under way stops; false when it has not stopped
    // after pumps pumps.
    bool pumpUntilStopped(int pumps = 100000) {
        for (int i = 0; i < pumps && engine().isRunning(); ++i) pump();
        return !engine().isRunning();
    }
    std::vector<std::string> traceSince(size_t from) const {
        std::vector<std::string> all = trace.lines();
        return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
    }
};

// Loops, calls with an argument passed by reference, recursion, chains of
// conditions and jumps: every step the walk takes, and where it ends, is the
// same whether the walk runs in one piece or in slices of any length.
TEST_F(RunawayTest, ALongRunTakesTheSameStepsToTheSameEndWhateverItsSlices) {
    const std::string script =
        "@VAR VarMode=Def,$i=0\n"
        "@VAR VarMode=Def,$sum=0\n"
        "@VAR VarMode=Def,$depth=0\n"
        "@VAR VarMode=Def,$odd=0\n"
        "@FUNC Mode=Def,Name=add,Arg00=$to\n"
        "{\n"
        "@VAR VarMode=Set,$to=$to+$i\n"
        "}\n"
        "@FUNC Mode=Def,Name=down\n"
        "{\n"
        "@VAR VarMode=Set,$depth=$depth+1\n"
        "@If($depth<20){\n"
        "@FUNC Mode=Call,Name=down\n"
        "}\n"
        "}\n"
        "@While($i<150){\n"
        "@VAR VarMode=Set,$i=$i+1\n"
        "@FUNC Mode=Call,Name=add,ArgCount=1,Arg00=$sum\n"
        "@If($i=3){\n"
        "@VAR VarMode=Set,$odd=$odd+10\n"
        "}\n"
        "($i>=0){\n"
        "@VAR VarMode=Set,$odd=$odd+1\n"
        "}\n"
        "}\n"
        "@FUNC Mode=Call,Name=down\n"
        "@LABEL LabelID=again\n"
        "@VAR VarMode=Set,$i=$i-50\n"
        "@If($i>0){\n"
        "@JUMP JumpID=again\n"
        "}\n"
        "Done.\n";
    std::vector<std::string> reference;
    for (const uint32_t slice : {0u, 1u, 2u, 7u, QVGameEngine::kSliceStatements}) {
        SCOPED_TRACE(slice);
        QVGameEngine::destroyInstance();
        QVGameEngine::createInstance();
        game.reset();
        createScreen();
        engine().setSliceStatements(slice);
        const size_t from = trace.lines().size();
        ASSERT_TRUE(run(script));
        ASSERT_TRUE(pumpUntilStopped());
        EXPECT_EQ(shownText(), "Done.");
        EXPECT_EQ(value("$sum"), "11325");
        EXPECT_EQ(value("$odd"), "159");
        EXPECT_EQ(value("$depth"), "20");
        EXPECT_EQ(value("$i"), "0");
        EXPECT_EQ(engine().callDepth(), 0u);
        const std::vector<std::string> steps = traceSince(from);
        if (slice == 0) {
            reference = steps;
            ASSERT_GT(reference.size(), 1000u);
        } else {
            EXPECT_EQ(steps, reference);
        }
    }
}

class RunawayKindTest : public RunawayTest, public ::testing::WithParamInterface<QVRunaway> {};

// The loop stays the program's: between slices the game screen repaints,
// input is taken, and a quit request (what SIGTERM, SIGINT and closing the
// window post) ends the message loop, while the script keeps going.
TEST_P(RunawayKindTest, TheLoopRepaintsTakesInputAndQuitsWhileTheScriptRuns) {
    ASSERT_TRUE(run(GetParam().script));
    pump();
    ASSERT_TRUE(engine().isRunning());
    std::string last = value("$n");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const int presents = plat::headless::presentCount(frame->handle());
        game->invalidate();
        pump();
        EXPECT_GT(plat::headless::presentCount(frame->handle()), presents);
        EXPECT_TRUE(engine().isRunning());
        EXPECT_LE(engine().callDepth(), QVGameEngine::kMaxCallDepth);
        if (std::string(GetParam().name) != "endless while without a body") {
            EXPECT_NE(value("$n"), last) << "the script goes on between the slices";
            last = value("$n");
        }
    }
    // A click builds no event: nothing waits for it.
    plat::headless::click(game->handle(), {320, 100});
    pump();
    EXPECT_FALSE(trace.contains("engine running. event deferred. code=0"));
    plat::postQuitMessage(0);
    EXPECT_EQ(plat::Ui::runMessageLoop(), 0);
    EXPECT_TRUE(engine().isRunning());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RunawayKindTest, ::testing::ValuesIn(kQVRunaways),
                         [](const auto& info) { return runawayTestName(info.param); });

// A recursion that would never end is cut where the call stack reaches its
// bound: that call is passed over as a call of a missing function is, the
// calls return, and the game goes on.
TEST_F(RunawayTest, RecursionIsCutAtTheDepthBoundAndTheGameGoesOn) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        {"self",
         "@FUNC Mode=Def,Name=f\n{\n@FUNC Mode=Call,Name=f\n}\n"
         "@FUNC Mode=Call,Name=f\nAfter.\n"},
        {"mutual",
         "@FUNC Mode=Def,Name=f\n{\n@FUNC Mode=Call,Name=g\n}\n"
         "@FUNC Mode=Def,Name=g\n{\n@FUNC Mode=Call,Name=f\n}\n"
         "@FUNC Mode=Call,Name=f\nAfter.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVGameEngine::destroyInstance();
        QVGameEngine::createInstance();
        game.reset();
        const size_t from = trace.lines().size();
        ASSERT_TRUE(run(c.script));
        ASSERT_TRUE(pumpUntilStopped());
        EXPECT_EQ(shownText(), "After.");
        EXPECT_EQ(engine().callDepth(), 0u);
        size_t cut = 0;
        for (const std::string& line : traceSince(from))
            cut += line.rfind("failed call function. too deep. name=", 0) == 0;
        EXPECT_EQ(cut, 1u);
    }
}

// What arrives between the slices of a run waits for the run to stop, as it
// waited in the queue when a run kept the loop: a menu trigger then runs its
// function at the message the run stopped at, which shows again after it.
TEST_F(RunawayTest, ATriggerFiredBetweenSlicesRunsWhenTheRunStops) {
    engine().setSliceStatements(50);
    ASSERT_TRUE(
        run("@VAR VarMode=Def,$i=0\n"
            "@VAR VarMode=Def,$got=none\n"
            "@FUNC Mode=Def,Name=cb\n{\n@VAR VarMode=Set,$got=$i\n}\n"
            "@TRIGGER MODE=ADDMENU,NAME=menu,CALLBACK=cb\n"
            "@While($i<300){\n@VAR VarMode=Set,$i=$i+1\n}\n"
            "Done.\n"));
    ASSERT_TRUE(engine().isRunning());
    ASSERT_EQ(engine().menuTriggerCount(), 1u);
    EXPECT_TRUE(engine().fireTrigger("menu", nullptr));
    EXPECT_EQ(value("$got"), "none");
    ASSERT_TRUE(pumpUntilStopped());
    EXPECT_EQ(value("$got"), "300");
    EXPECT_EQ(shownText(), "Done.");
    EXPECT_FALSE(engine().isRunning());
}

// The engine may go (a restart, the program's end) between two slices: the
// next slice never comes, and a control's set that waited with its event is
// freed.
TEST_F(RunawayTest, TheEngineMayGoBetweenSlices) {
    ASSERT_TRUE(run(kQVRunaways[0].script));
    ASSERT_TRUE(engine().isRunning());
    QVEngineEvent e;
    e.code = QVEngineEvent::kControl;
    e.id = 1201;
    auto* holder = new QVParamHolder;
    holder->set = new QVParamSet;
    holder->set->append(std::make_unique<QVParamInt>("$v", 7));
    e.data = reinterpret_cast<intptr_t>(holder);
    EXPECT_FALSE(engine().dispatch(e));
    EXPECT_TRUE(trace.contains("engine running. event deferred. code=2"));
    QVGameEngine::destroyInstance();
    QVGameEngine::createInstance();
    pump();
    EXPECT_FALSE(plat::Ui::hasWork());
}

}  // namespace
