/*
 * Checks the message box as part of the game screen: how a text is revealed step by step, which
 * clicks and keys move the script on, when the page mark blinks, and how statements and commands
 * reach the box. Tests run a short script or send commands, move the clock by the box's own reveal
 * or blink interval, and compare the box with the engine's current statement. Input counts only
 * once the page is fully shown, so a test calls revealAll before a click or key that is meant to
 * move on.
 */
#include <gtest/gtest.h>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "engine/tests/support/GameScreenFixture.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace {

using E = QVEngineEvent;

class MsgWndTest : public GameScreenTest {
protected:
    // Two messages after the screen is up; the first one is being revealed.
    void startTwoMessages(const std::string& first = "0123456789") {
        createScreen();
        auto root = tree.root();
        tree.message(root.get(), first);
        tree.message(root.get(), "second");
        ASSERT_TRUE(start(std::move(root)));
        pump();
        // Input goes to the game screen and not to the box, so the screen gets the focus.
        plat::setFocus(game->handle());
    }
    QVMsgWnd& box() { return game->messageWindow(); }
    void revealAll() {
        // The bound of 200 steps makes a reveal that never finishes fail the assertion instead of
        // looping for ever.
        for (int i = 0; i < 200 && !box().isRevealDone(); ++i) advance(QVMsgWnd::kRevealMs);
        ASSERT_TRUE(box().isRevealDone());
    }
};

TEST_F(MsgWndTest, TheMessageCommandShowsTheBoxAndTheTextRevealsEvery33Ms) {
    startTwoMessages();
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(game->lastCommand(), 1);
    EXPECT_EQ(box().lineText(0), "0123456789");
    EXPECT_FALSE(box().isRevealDone());
    // The game screen reveals two characters a step; the first tick only asks for the step.
    advance(QVMsgWnd::kRevealMs);
    EXPECT_EQ(box().shownChars(0), 0);
    // Each round looks 1 ms before the step is due and again when it is. Counted from the start, 2
    // characters stand at 66 ms and all 10 at 198 ms; the three empty lines then end the reveal at
    // 297 ms.
    for (int expected : {2, 4, 6, 8, 10}) {
        advance(QVMsgWnd::kRevealMs - 1);
        EXPECT_EQ(box().shownChars(0), expected - 2);
        advance(1);
        EXPECT_EQ(box().shownChars(0), expected);
    }
    // The three empty lines of the page take a step each.
    advance(2 * QVMsgWnd::kRevealMs);
    EXPECT_FALSE(box().isRevealDone());
    advance(QVMsgWnd::kRevealMs);
    EXPECT_TRUE(box().isRevealDone());
}

TEST_F(MsgWndTest, AClickMovesOnOnlyAtAFullyShownPage) {
    startTwoMessages();
    // The page is still being revealed, so this click must leave the run at the first message.
    plat::headless::click(game->handle(), {100, 100});
    pump();
    EXPECT_EQ(currentText(), "0123456789");
    revealAll();
    // A click on the box itself counts as a click on the screen.
    plat::Rect r = QVGameWnd::messageRect();
    plat::headless::click(game->handle(), {r.left + 20, r.top + 20});
    pump();
    pump();
    EXPECT_EQ(currentText(), "second");
    EXPECT_EQ(box().lineText(0), "second");
}

struct KeyCase {
    const char* name;
    uint32_t vk;
    // The key's repeat count: 1 is a fresh press, 2 stands for a key held down.
    uint32_t repeat;
    bool movesOn;
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case;
// otherwise it would print the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "key " << c.vk << (c.repeat > 1 ? ", held" : "");
}

class MsgWndKeyTest : public MsgWndTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MsgWndKeyTest, OnlyEnterSpaceAndClearPressedOnceMoveOn) {
    startTwoMessages();
    // With the page complete, a key that does not move on was refused for itself and not because
    // of a running reveal.
    revealAll();
    plat::headless::keyDown(game->handle(), GetParam().vk, GetParam().repeat);
    pump();
    EXPECT_EQ(currentText(), GetParam().movesOn ? "second" : "0123456789");
}

// The name field becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, MsgWndKeyTest,
                         ::testing::Values(KeyCase{"Enter", plat::VK_RETURN, 1, true},
                                           KeyCase{"Space", plat::VK_SPACE, 1, true},
                                           KeyCase{"Clear", plat::VK_CLEAR, 1, true},
                                           KeyCase{"HeldEnter", plat::VK_RETURN, 2, false},
                                           KeyCase{"Escape", plat::VK_ESCAPE, 1, false},
                                           KeyCase{"LetterA", 'A', 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MsgWndTest, KeysDuringTheRevealDoNotMoveOn) {
    startTwoMessages();
    plat::headless::keyDown(game->handle(), plat::VK_RETURN, 1);
    pump();
    EXPECT_EQ(currentText(), "0123456789");
}

TEST_F(MsgWndTest, PageMarkBlinksEvery800MsOnceThePageIsShown) {
    startTwoMessages("ab");
    bool during = box().blinkState();
    // Two characters take one step after the first tick and the empty lines three more, so the
    // reveal needs 5 x 33 = 165 ms of these 800.
    advance(QVMsgWnd::kBlinkMs);  // the reveal is over well before this
    ASSERT_TRUE(box().isRevealDone());
    bool on = box().blinkState();
    // markRect is relative to the box, so it is moved by the box's corner before a pixel of the
    // presented screen is read.
    plat::Rect mark = box().markRect().offset(QVGameWnd::messageRect().left, QVGameWnd::messageRect().top);
    uint32_t before = presented(mark.left + 8, mark.top + 10);
    advance(QVMsgWnd::kBlinkMs - 1);
    EXPECT_EQ(box().blinkState(), on);
    advance(1);
    EXPECT_NE(box().blinkState(), on);
    EXPECT_NE(presented(mark.left + 8, mark.top + 10), before);
    advance(QVMsgWnd::kBlinkMs);
    EXPECT_EQ(box().blinkState(), on);
    (void)during;
}

// An event that ends the wait while the page still reveals (a network step,
// say) must not lose the next message: the page is completed and the new
// text is shown.
TEST_F(MsgWndTest, AMessageReachedDuringARevealIsShown) {
    startTwoMessages();
    ASSERT_FALSE(box().isRevealDone());
    // A plain event given straight to the engine ends the wait, unlike a click or a key, which
    // does nothing during a reveal.
    EXPECT_TRUE(engine().dispatch(E{}));
    EXPECT_TRUE(trace.contains("running msgview. page completed."));
    EXPECT_EQ(currentText(), "second");
    EXPECT_EQ(box().lineText(0), "second");
    EXPECT_FALSE(box().isRevealDone());
    revealAll();
    EXPECT_EQ(box().shownChars(0), 6);
}

// The mark blinks on a page whose reveal ran to its end, or on a text shown
// whole just after the message command; a box shown with nothing revealed,
// or a whole text after another command, keeps it still.
TEST_F(MsgWndTest, TheMarkBlinksOnlyOnACompletedPageOrAJustShownMessage) {
    createScreen();
    // The cases share one box and their order matters: the empty one must run before any text has
    // been set.
    struct Case {
        const char* what;
        bool text;
        plat::WPARAM command;
        plat::LPARAM arg;
        bool blinks;
    } cases[] = {
        {"empty box shown", false, 99, 11, false},
        {"whole text, message command", true, 1, 0, true},
        {"whole text, redraw command", true, 4, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) {
            ASSERT_TRUE(box().setText("whole", 0, 0));
            // Shows the text whole, so the mark's behaviour depends on the command sent next and
            // not on a reveal that ran to its end.
            box().setDisplayMode(QVMsgLayout::kModeAll);
        }
        plat::sendMessage(game->handle(), WM_QV_COMMAND, c.command, c.arg);
        box().showWindow(plat::SW_SHOW);
        ASSERT_TRUE(box().isRevealDone());
        const bool before = box().blinkState();
        advance(QVMsgWnd::kBlinkMs);
        const bool once = box().blinkState();
        advance(QVMsgWnd::kBlinkMs);
        // Looking after two intervals tells a blinking mark, which changes both times, from one
        // that changed once and then stayed.
        EXPECT_EQ(once != before, c.blinks);
        EXPECT_EQ(box().blinkState() != once, c.blinks);
    }
}

TEST_F(MsgWndTest, SetTextAnswersFalseWhenTheLayoutRefusesTheText) {
    startTwoMessages("ab");
    revealAll();
    // Five lines are one more than the page's four, so the layout refuses the text. The next call
    // shows that a refusal does not block later texts.
    EXPECT_FALSE(box().setText("1\n2\n3\n4\n5", 0, 0));
    EXPECT_TRUE(box().setText("fits", 0, 0));
    EXPECT_EQ(box().lineText(0), "fits");
}

TEST_F(MsgWndTest, VariableMessagesShowTheValueWithBreakTags) {
    createScreen();
    auto root = tree.root();
    // Both bracket styles break the line, but only in capitals: the lower-case [br] stays in the
    // text.
    tree.var(root.get(), "def", "$m", "first<BR>second[BR]third[br]");
    tree.message(root.get(), "$m", 2);
    ASSERT_TRUE(start(std::move(root)));
    EXPECT_EQ(box().lineText(0), "first");
    EXPECT_EQ(box().lineText(1), "second");
    EXPECT_EQ(box().lineText(2), "third[br]");
}

TEST_F(MsgWndTest, ModeThreeWaitsWithTheTextShownAndEmptyTextsAreSkipped) {
    createScreen();
    auto root = tree.root();
    tree.message(root.get(), "kept");
    tree.message(root.get(), "", 3);
    tree.message(root.get(), "");
    tree.message(root.get(), "last");
    ASSERT_TRUE(start(std::move(root)));
    revealAll();
    EXPECT_TRUE(engine().dispatch(E{}));
    // The value read is the mode given to the second message, which shows that the run waits there
    // while the box still holds the first text.
    EXPECT_EQ(engine().currentStatement()->getIntValue(10002), 3);
    EXPECT_EQ(box().lineText(0), "kept");
    // One event passes over the empty message, which leaves only a trace, and stops at the last
    // one.
    EXPECT_TRUE(engine().dispatch(E{}));
    EXPECT_TRUE(trace.contains("msg empty."));
    EXPECT_EQ(currentText(), "last");
}

TEST_F(MsgWndTest, SystemCommandsShowAndHideTheBox) {
    startTwoMessages();
    ASSERT_TRUE(box().isVisible());
    // With command 99, argument 12 hides the box and 11 shows it again.
    plat::sendMessage(game->handle(), WM_QV_COMMAND, 99, 12);
    EXPECT_FALSE(box().isVisible());
    plat::sendMessage(game->handle(), WM_QV_COMMAND, 99, 11);
    EXPECT_TRUE(box().isVisible());
}

}  // namespace
