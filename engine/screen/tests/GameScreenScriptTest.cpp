// A script compiled from its text runs in the game screen: messages revealed
// and paged by clicks and keys, blocks, conditions, labels and jumps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "engine/tests/support/GameScreenFixture.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "script/QVGameParamWait.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

namespace {

class GameScreenScriptTest : public GameScreenTest {
protected:
    std::unique_ptr<QVStatement> compile(const std::string& text) {
        std::string path = files.file("qvs_msg.txt");
        EXPECT_TRUE(plat::fs::writeFileAtomic(path, text));
        QVGameScript source("MSG");
        source.setMessageLineLimit(1);
        std::string error;
        std::unique_ptr<QVStatement> root(
            source.loadScript(path.c_str(), nullptr, createStatementByKeyword, &error));
        EXPECT_TRUE(root) << error;
        return root;
    }
    // Reveals the page, then moves on with the next input; answers the pages seen.
    std::vector<std::string> playThrough(int maxPages) {
        std::vector<std::string> pages;
        QVMsgWnd& box = game->messageWindow();
        for (int i = 0; i < maxPages && engine().isStarted(); ++i) {
            for (int t = 0; t < 100 && !box.isRevealDone(); ++t) advance(QVMsgWnd::kRevealMs);
            pages.push_back(box.lineText(0));
            if (i % 2 == 0) {
                plat::headless::click(game->handle(), {320, 100});
            } else {
                plat::headless::keyDown(game->handle(), plat::VK_SPACE, 1);
            }
            pump();
            pump();
        }
        return pages;
    }
};

TEST_F(GameScreenScriptTest, ACompiledScriptPlaysThroughToItsEnd) {
    createScreen();
    plat::setFocus(game->handle());
    auto root = compile(
        "はじめ\n"
        "{\n"
        "ブロックの中\n"
        "@JUMP JumpID=after\n"
        "とばされる\n"
        "}\n"
        "@LABEL LabelID=after\n"
        "@COND IfMode=1,LefttVar=$x,RightVar=2\n"
        "{\n"
        "x は 2\n"
        "}\n"
        "@COND IfMode=1,LefttVar=$x,RightVar=1\n"
        "{\n"
        "x は 1\n"
        "}\n"
        "おわり\n");
    ASSERT_TRUE(root);
    engine().globalScope().define(1, "$x", "1", nullptr, nullptr);
    ASSERT_TRUE(start(std::move(root)));
    pump();
    EXPECT_TRUE(game->messageWindow().isVisible());
    std::vector<std::string> pages = playThrough(10);
    EXPECT_EQ(pages, (std::vector<std::string>{"はじめ", "ブロックの中", "x は 1", "おわり"}));
    EXPECT_FALSE(engine().isStarted());
    EXPECT_EQ(engine().currentLabel(), "after");
    EXPECT_TRUE(trace.contains("script nothing. finalize."));
}

// A jump through a variable that is empty finds no label and does not end
// the game: the run stays at the jump, where a click is not taken, and an
// event of another kind (a control's report) goes on after it.
TEST_F(GameScreenScriptTest, AJumpToAnEmptyLabelStaysAtTheJump) {
    createScreen();
    auto root = compile(
        "まえ\n"
        "@JUMP JumpID=$to\n"
        "あと\n");
    ASSERT_TRUE(root);
    engine().globalScope().define(1, "$to", "", nullptr, nullptr);
    ASSERT_TRUE(start(std::move(root)));
    pump();
    EXPECT_EQ(playThrough(1), std::vector<std::string>{"まえ"});
    EXPECT_TRUE(engine().isStarted());
    EXPECT_EQ(engine().currentType(), 8);
    EXPECT_TRUE(trace.contains("linkID variable(replace)="));
    EXPECT_FALSE(trace.contains("linkid nothing. finalize."));
    plat::headless::click(game->handle(), {320, 100});
    pump();
    EXPECT_EQ(engine().currentType(), 8);
    plat::postMessage(game->handle(), WM_QV_CTRLEVENT, 1205, 0);
    pump();
    EXPECT_EQ(game->messageWindow().lineText(0), "あと");
}

// A wait whose count no timer serves (the compiler refuses it; a compiled
// file may carry it) asks for no timer and waits for a click.
TEST_F(GameScreenScriptTest, AWaitCountOutOfRangeWaitsForAClick) {
    createScreen();
    for (int count : {601, -5}) {
        SCOPED_TRACE(count);
        auto root = compile("まえ\n@WAIT Wait=5\nあと\n");
        ASSERT_TRUE(root);
        ASSERT_GE(root->children().size(), 2u);
        QVStatement* wait = root->children()[1];
        ASSERT_EQ(wait->getTypeId(), 10);
        ASSERT_TRUE(wait->setInt(QVGameParamWait::kWait, count));
        ASSERT_TRUE(start(std::move(root)));
        pump();
        EXPECT_EQ(playThrough(1), std::vector<std::string>{"まえ"});
        EXPECT_EQ(engine().currentType(), 10);
        EXPECT_EQ(engine().currentWait(), nullptr);
        EXPECT_FALSE(game->waitTimerRunning());
        plat::headless::click(game->handle(), {320, 100});
        pump();
        EXPECT_EQ(game->messageWindow().lineText(0), "あと");
    }
}

}  // namespace
