// Function calls with arguments, waits, and triggers fired by controls and
// menu items, over compiled scripts in the game screen.
#include <gtest/gtest.h>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/MenuBar.h"

namespace {

// A function that overwrites its own parameter $p, so that a test can see whether the new value
// travels back to the variable the caller wrote as the argument.
const char* const kChange =
    "@FUNC Mode=Def,Name=change,Arg00=$p\n"
    "{\n"
    "@VAR VarMode=Set,$p=changed\n"
    "}\n";

class CallTriggerTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
        // The third window receives the debug texts. Giving the frame here is what lets
        // debugTextSeen() find them in frame->debugTexts.
        engine().setWindows(frame->handle(), game->handle(), frame->handle());
    }
    void define(const std::string& name, const std::string& value) {
        engine().globalScope().define(1, name, value, nullptr, nullptr);
    }
    // A control's notice with a set of the given values (numbers when numeric).
    void notify(int id, std::vector<std::string> values) {
        // The holder travels by address in the message's LPARAM. The test keeps no pointer to it
        // after posting and does not free it.
        auto* holder = new QVParamHolder;
        holder->set = new QVParamSet;
        for (const std::string& v : values) {
            // Only digits make a number: "42" goes in as an int, while "two", "-1" and "" go in as
            // strings. std::stoi throws when the digits exceed an int, so test values must stay
            // within that range.
            bool numeric = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            if (numeric)
                holder->set->append(std::make_unique<QVParamInt>("", std::stoi(v)));
            else
                holder->set->append(std::make_unique<QVParamString>("", v));
        }
        plat::postMessage(game->handle(), WM_QV_NOTIFY, static_cast<plat::WPARAM>(id),
                          reinterpret_cast<plat::LPARAM>(holder));
        pump();
        pump();
    }
    // Runs text whose wait statements, in script order, get the names given
    // ("" for none); scripts cannot write wait names, compiled games can.
    bool runWithWaitNames(const std::string& text, const std::vector<std::string>& names) {
        auto root = compile(text);
        if (!root) return false;
        std::vector<QVStatement*> waits;
        collectWaits(root.get(), waits);
        // A wrong count marks the test as failed but does not stop it, so the loop below also
        // checks both lengths and ends at the shorter list.
        EXPECT_EQ(waits.size(), names.size());
        for (size_t i = 0; i < waits.size() && i < names.size(); ++i)
            if (!names[i].empty()) waits[i]->addText(100003, names[i].c_str());
        engine().setHandlers(std::make_unique<QVStatementHandlers>());
        // The wait names must be in the tree by now, because the script is moved into the engine
        // and start() runs it up to its first stop.
        engine().setScript(std::move(root));
        bool started = engine().start();
        pump();
        return started;
    }
    // Walks depth first, a statement before its own children, so out follows the script's order.
    // Mode=Signal statements share type 10 and are collected too, also those inside function
    // bodies, so each needs its place in the list of names.
    static void collectWaits(QVStatement* s, std::vector<QVStatement*>& out) {
        for (QVStatement* c : s->children()) {
            if (c->getTypeId() == 10) out.push_back(c);
            collectWaits(c, out);
        }
    }
    bool debugTextSeen(const std::string& text) {
        // Texts may still be queued as window messages, so they are delivered first. The match
        // below is exact; a part of a text does not count.
        pump();
        for (const std::string& t : frame->debugTexts)
            if (t == text) return true;
        return false;
    }
};

// The three calls pass a variable, a plain word and a literal. $n holds 5, the same value as the
// last argument, and must still be 5 afterwards: the way back goes by the variable's name, not by
// a matching value.
TEST_F(CallTriggerTest, OnlyArgumentsWrittenAsVariablesComeBackChanged) {
    define("$x", "orig");
    define("$n", "5");
    ASSERT_TRUE(run(std::string(kChange) + "@FUNC Mode=Call,Name=change,ArgCount=1,Arg00=$x\n"
                                           "@FUNC Mode=Call,Name=change,ArgCount=1,Arg00=plain\n"
                                           "@FUNC Mode=Call,Name=change,ArgCount=1,Arg00=5\n"
                                           "おわり\n"));
    EXPECT_EQ(shownText(), "おわり");
    EXPECT_EQ(value("$x"), "changed");
    EXPECT_EQ(value("$n"), "5");
    EXPECT_EQ(value("$p"), "undefined");  // the parameter lived in the call's frame
    EXPECT_EQ(engine().callDepth(), 0u);
    EXPECT_EQ(trace.count("call function. name=change"), 3u);
}

// The parameter $p ends with the call's frame, so the body copies it to $seen, which the script
// defines at its top level before the call. That leaves "outer" readable once the function has
// returned.
TEST_F(CallTriggerTest, TheArgumentsValueIsTakenInTheCallersScope) {
    define("$x", "outer");
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=show,Arg00=$p\n"
            "{\n"
            "@VAR VarMode=Set,$seen=$p\n"
            "}\n"
            "@VAR VarMode=Def,$seen=none\n"
            "@FUNC Mode=Call,Name=show,ArgCount=1,Arg00=$x\n"
            "おわり\n"));
    EXPECT_EQ(value("$seen"), "outer");
}

// Both functions put b.bmp on layer 1, where the script had placed a.bmp at 10,10. Only show
// carries Option=RESTORE, so the two calls differ in what the layer holds after the return.
TEST_F(CallTriggerTest, AFunctionThatAsksForItRestoresTheScreenItFound) {
    picture("a.bmp", 0x0000FF, 40, 40, 0xFF0000);
    picture("b.bmp", 0x0000FF, 40, 40, 0x00FF00);
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=show,Option=RESTORE\n"
            "{\n"
            "@BMP Bitmap1Show=SHOW,Bitmap1Path=b.bmp,Bitmap1X=0,Bitmap1Y=0\n"
            "なか\n"
            "}\n"
            "@FUNC Mode=Def,Name=keep\n"
            "{\n"
            "@BMP Bitmap1Show=SHOW,Bitmap1Path=b.bmp,Bitmap1X=0,Bitmap1Y=0\n"
            "}\n"
            "@BMP Bitmap1Show=SHOW,Bitmap1Path=a.bmp,Bitmap1X=10,Bitmap1Y=10\n"
            "@FUNC Mode=Call,Name=show\n"
            "あと\n"
            "@FUNC Mode=Call,Name=keep\n"
            "おわり\n"));
    EXPECT_EQ(shownText(), "なか");
    EXPECT_EQ(game->layer(1).file, "b.bmp");
    // Inside a function the kept screen state does not change.
    EXPECT_EQ(engine().screenState().layers[1].file, "a.bmp");
    // Ends the message inside show. The function returns, and its restore has put a.bmp back at x
    // 10 by the time the next message is up.
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(game->layer(1).file, "a.bmp");
    EXPECT_EQ(game->layer(1).x, 10);
    // The function keep has no message of its own, so this one click runs the whole call and stops
    // at the last message, with b.bmp left on the layer.
    clickOn();
    EXPECT_EQ(shownText(), "おわり");
    EXPECT_EQ(game->layer(1).file, "b.bmp");
    EXPECT_EQ(engine().screenState().layers[1].file, "a.bmp");
}

// A call to an undefined name does not end the game: the run goes on to the next statement, and
// the failure is told both in the trace and in the debug window.
TEST_F(CallTriggerTest, AMissingFunctionIsPassedOverAndTold) {
    ASSERT_TRUE(run("@FUNC Mode=Call,Name=nope,ArgCount=0\nあと\n"));
    EXPECT_EQ(shownText(), "あと");
    EXPECT_TRUE(trace.contains("failed call function. name=nope"));
    EXPECT_TRUE(debugTextSeen("関数が存在しません。 name=nope"));
}

TEST_F(CallTriggerTest, AControlTriggerRunsItsFunctionAndTheMessageShowsAgain) {
    define("$got", "none");
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=onCtrl,Arg00=$v\n"
            "{\n"
            "@VAR VarMode=Set,$got=$v\n"
            "}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1205,CALLBACK=onCtrl\n"
            "待つ\n"
            "おわり\n"));
    EXPECT_EQ(shownText(), "待つ");
    // The control id 1205 selects the trigger with NAME=1205, and the first value of the set
    // becomes the function's argument $v.
    notify(1205, {"42"});
    EXPECT_EQ(value("$got"), "42");
    // The run is back at the message it interrupted (type 1), not at the one after it, so a click
    // is still needed to go on.
    EXPECT_EQ(engine().currentType(), 1);
    EXPECT_EQ(shownText(), "待つ");
    EXPECT_EQ(engine().callDepth(), 0u);
    EXPECT_TRUE(trace.contains("trigger. name=1205"));
    clickOn();
    EXPECT_EQ(shownText(), "おわり");
}

// The number 1 picks the link with SubName=1 and 2 the one with SubName=2. A number without a link
// (3), an empty set and the string "two" fall back to the trigger written without a SubName.
TEST_F(CallTriggerTest, SubNamesChooseTheCallbackByTheSetsValues) {
    struct Case {
        std::vector<std::string> values;
        const char* got;
    } cases[] = {
        {{"1"}, "one"}, {{"2"}, "two"}, {{"3"}, "own"}, {{}, "own"}, {{"two"}, "own"},
    };
    for (const Case& c : cases) {
        define("$got", "none");
        ASSERT_TRUE(
            run("@FUNC Mode=Def,Name=one\n{\n@VAR VarMode=Set,$got=one\n}\n"
                "@FUNC Mode=Def,Name=two\n{\n@VAR VarMode=Set,$got=two\n}\n"
                "@FUNC Mode=Def,Name=own\n{\n@VAR VarMode=Set,$got=own\n}\n"
                "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=one,SubName=1\n"
                "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=two,SubName=2\n"
                "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=own\n"
                "待つ\n"));
        notify(1201, c.values);
        EXPECT_EQ(value("$got"), c.got) << (c.values.empty() ? "" : c.values[0]);
        // Takes this case's result away, so that the next case starts from its own define().
        engine().globalScope().undefine("$got");
    }
}

// Only SubName=1 is linked, so the value 3 runs no function and leaves no trigger line in the
// trace. The second notice, with 1, shows that the link itself works.
TEST_F(CallTriggerTest, SubNameLinksWithoutAnOwnCallbackRunNothingForOtherValues) {
    define("$got", "none");
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=one\n{\n@VAR VarMode=Set,$got=one\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=one,SubName=1\n"
            "待つ\n"));
    notify(1201, {"3"});
    EXPECT_EQ(value("$got"), "none");
    EXPECT_FALSE(trace.contains("trigger. name=1201"));
    notify(1201, {"1"});
    EXPECT_EQ(value("$got"), "one");
}

// The function is looked up when the @TRIGGER statement runs, so the failure is told before any
// notice comes. The later notice for 1203 then finds no link and the message stays.
TEST_F(CallTriggerTest, ATriggerWithoutItsFunctionRegistersNothing) {
    define("$got", "none");
    ASSERT_TRUE(run("@TRIGGER MODE=LINKCCP,NAME=1203,CALLBACK=gone\n待つ\n"));
    EXPECT_TRUE(trace.contains("failed set callback name=gone"));
    EXPECT_TRUE(debugTextSeen("コールバック関数が存在しません。 name=gone"));
    notify(1203, {"1"});
    EXPECT_FALSE(trace.contains("trigger. name=1203"));
    EXPECT_EQ(shownText(), "待つ");
}

TEST_F(CallTriggerTest, ATriggerThatEndsATimedWaitGoesOnAfterTheWait) {
    define("$got", "none");
    // With this unit Wait=5 lasts 5 * 1000 = 5000 ms, far longer than the notice takes, so the
    // signal and not the timer ends the wait.
    engine().setWaitUnit(1000);
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=stop\n{\n@VAR VarMode=Set,$got=stopped\n@WAIT Mode=Signal\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1202,CALLBACK=stop\n"
            "@WAIT Wait=5\n"
            "あと\n"));
    EXPECT_EQ(engine().currentType(), 10);
    EXPECT_TRUE(game->waitTimerRunning());
    notify(1202, {});
    EXPECT_EQ(value("$got"), "stopped");
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().currentWait(), nullptr);
    // The wait's timer elapsing later changes nothing.
    advance(5000);
    pump();
    EXPECT_EQ(shownText(), "あと");
}

// After the function returns, the run comes to the same wait statement again. It must recognise
// its own pending wait and not ask for a second timer, which the trace tells with "already wait.".
TEST_F(CallTriggerTest, ATimedWaitInterruptedByATriggerKeepsItsTimer) {
    define("$got", "none");
    engine().setWaitUnit(1000);
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=note\n{\n@VAR VarMode=Set,$got=noted\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1204,CALLBACK=note\n"
            "@WAIT Wait=5\n"
            "あと\n"));
    advance(2000);
    notify(1204, {});
    EXPECT_EQ(value("$got"), "noted");
    EXPECT_TRUE(trace.contains("already wait."));
    EXPECT_EQ(engine().currentType(), 10);
    EXPECT_FALSE(game->messageWindow().isVisible());
    // 2000 + 3000 ms is exactly the wait's 5000 ms. Had the return from the trigger restarted the
    // timer, 2000 ms would still be missing here and the message would not show.
    advance(3000);
    pump();
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().currentWait(), nullptr);
}

// The wait's time runs out while a trigger's function shows a message: the
// run goes on after the wait, and reaching the same wait again waits anew.
TEST_F(CallTriggerTest, AWaitThatElapsedDuringATriggerWaitsAgainWhenReachedAgain) {
    engine().setWaitUnit(1000);
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=talk\n{\nなか\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1204,CALLBACK=talk\n"
            "@LABEL LabelID=top\n"
            "@WAIT Wait=2\n"
            "あと\n"
            "@JUMP JumpID=top\n"));
    notify(1204, {});
    EXPECT_EQ(shownText(), "なか");
    // The wait takes 2 * 1000 ms, so it elapses while the function's message is still up. The
    // message stays until the click, and only then does the run move past the wait.
    advance(3000);
    pump();
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().currentWait(), nullptr);
    // Leaves the message, and the jump to the label top leads to the same wait statement a second
    // time.
    clickOn();
    // Back at the wait: its timer runs again and ends it.
    EXPECT_EQ(engine().currentType(), 10);
    EXPECT_TRUE(game->waitTimerRunning());
    advance(2000);
    pump();
    EXPECT_EQ(shownText(), "あと");
}

// -1 is the one negative count used here that registers as the current wait; others such as -5 are
// out of range and wait for a click. The click below therefore must not move the run.
TEST_F(CallTriggerTest, AnEndlessWaitIsEndedOnlyBySignal) {
    ASSERT_TRUE(run("@WAIT Wait=-1\nあと\n"));
    EXPECT_EQ(engine().currentType(), 10);
    EXPECT_NE(engine().currentWait(), nullptr);
    plat::headless::click(game->handle(), {320, 100});
    pump();
    EXPECT_EQ(engine().currentType(), 10);
}

// A signal ends the wait it names, or the current wait without a name; one
// that finds no such wait says so and the run goes on, leaving the pending
// wait waiting.
TEST_F(CallTriggerTest, ASignalForNoPendingWaitLeavesThePendingWaitWaiting) {
    struct Case {
        // The name given to the signal inside the function stop; the wait it may end is named
        // main.
        const char* signalName;
        bool ended;
    } cases[] = {
        {"other", false},
        {"main", true},
        {"", true},
    };
    for (const Case& c : cases) {
        define("$got", "none");
        // Earlier cases can have traced the same line, so each case compares the count before and
        // after its own run.
        const size_t before = trace.count("not waiting.");
        // The signal stands inside the function, ahead of the endless wait in script order, so its
        // name comes first in the list. An empty name adds no text to the signal statement.
        ASSERT_TRUE(runWithWaitNames(
            "@FUNC Mode=Def,Name=stop\n{\n@WAIT Mode=Signal\n@VAR VarMode=Set,$got=went on\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1202,CALLBACK=stop\n"
            "@WAIT Wait=-1\n"
            "あと\n",
            {c.signalName, "main"}));
        ASSERT_EQ(engine().currentType(), 10);
        notify(1202, {});
        // $got is set after the signal within the same function, so this value proves that the
        // function ran on past the signal, whether or not the signal found its wait.
        EXPECT_EQ(value("$got"), "went on") << c.signalName;
        EXPECT_EQ(trace.count("not waiting.") - before, c.ended ? 0u : 1u) << c.signalName;
        if (c.ended) {
            EXPECT_EQ(shownText(), "あと") << c.signalName;
            EXPECT_EQ(engine().currentWait(), nullptr) << c.signalName;
        } else {
            EXPECT_EQ(engine().currentType(), 10) << c.signalName;
            EXPECT_NE(engine().currentWait(), nullptr) << c.signalName;
            EXPECT_FALSE(game->messageWindow().isVisible()) << c.signalName;
        }
    }
}

// Here the signal stands at the top level with no wait registered before it. It is traced and
// passed over, and the run reaches the message without any event.
TEST_F(CallTriggerTest, ASignalWithNoWaitAtAllGoesOn) {
    ASSERT_TRUE(run("@WAIT Mode=Signal\nあと\n"));
    EXPECT_TRUE(trace.contains("not waiting."));
    EXPECT_EQ(shownText(), "あと");
}

// The items take the ids 1301 to 1401, which gives 101 of them, item0 to item100. item101 is the
// 102nd and is refused. The repeated item0 comes when the menu is already full and is still
// reported as registered, so the duplicate is recognised before the limit is applied.
TEST_F(CallTriggerTest, MenuTriggersGetOneItemEachUpToTheLastCommandId) {
    auto menu = plat::Menu::create();
    menu->appendPopup(plat::Menu::create(), "File");
    menu->appendPopup(plat::Menu::create(), "Game");
    ASSERT_TRUE(plat::MenuBar::attach(frame->handle(), menu));
    std::string script = "@FUNC Mode=Def,Name=cb\n{\n@VAR VarMode=Set,$got=$menu\n}\n";
    for (int i = 0; i < 102; ++i)
        script += "@TRIGGER MODE=ADDMENU,NAME=item" + std::to_string(i) + ",CALLBACK=cb\n";
    script += "@TRIGGER MODE=ADDMENU,NAME=item0,CALLBACK=cb\n待つ\n";
    define("$got", "none");
    ASSERT_TRUE(run(script));
    // The trigger items go into the second popup, index 1. This local hides the fixture's member
    // of the same name, so game means the menu for the rest of the test.
    std::shared_ptr<plat::Menu> game = menu->subMenu(1);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->count(), 101);
    EXPECT_EQ(game->itemId(0), 1301u);
    EXPECT_EQ(game->itemId(100), 1401u);
    EXPECT_EQ(engine().menuTriggerCount(), 101u);
    EXPECT_TRUE(debugTextSeen("メニューのトリガーが多すぎます。 name=item101"));
    EXPECT_TRUE(debugTextSeen("メニューのトリガーは登録済みです。 name=item0"));
}

TEST_F(CallTriggerTest, AMenuCommandRunsItsItemsFunction) {
    define("$got", "none");
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=cb\n{\n@VAR VarMode=Set,$got=menu\n}\n"
            "@TRIGGER MODE=ADDMENU,NAME=Save,CALLBACK=cb\n待つ\n"));
    // 1301 is the id of the first menu trigger. This test attaches no menu bar of its own; the
    // command's id is enough to find the function.
    plat::sendMessage(game->handle(), plat::WM_COMMAND, 1301, 0);
    pump();
    EXPECT_EQ(value("$got"), "menu");
    EXPECT_EQ(shownText(), "待つ");
}

}  // namespace
