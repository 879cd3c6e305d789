// The demo game's card battle, played to its end the way a player would: its
// scene of the demo script with the demo's pictures and data files, two
// decks, the held cards, the two players' panels and the rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/screen/QVGameWnd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/ui/WindowApi.h"
#include "plugins/cardvisual/testsupport/CardScreenFixture.h"

namespace {

// The colours of the demo's card faces where their emblem is not.
bool isCardFace(uint32_t p) {
    return p != 0 && p != 0xFF00FF;
}

class DemoBattleTest : public CardScreenTest {
protected:
    void SetUp() override {
        CardScreenTest::SetUp();
        createScreen();
        // The turn's moves are picture buttons.
        std::string fxbtn;
        ASSERT_TRUE(plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_fxbtn.so", fxbtn));
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("qvp_fxbtn.so"), fxbtn));
        const std::string draw = std::string(QV_DEMO_PICTURES) + " '" + files.path() + "'";
        ASSERT_EQ(std::system(draw.c_str()), 0);
        std::string script;
        ASSERT_TRUE(plat::fs::readFile(std::string(QV_DEMO_DIR) + "/qvs_msg.txt", script));
        const size_t from = script.find("# --- scene cards\n");
        const size_t to = script.find("# --- end cards\n");
        ASSERT_NE(from, std::string::npos);
        ASSERT_NE(to, std::string::npos);
        scene = "@JUMP JumpID=scene_cards\n" + script.substr(from, to - from) +
                "@LABEL LabelID=scenes\nおわり\n";
    }
    // Lets the transitions and the page's reveal finish.
    void settleScreen() {
        finishTransition();
        for (int t = 0; t < 200 && !game->messageWindow().isRevealDone(); ++t)
            advance(QVMsgWnd::kRevealMs);
        advance(400);  // card moves and flashes end
    }
    // Every line of the shown page.
    std::string page() {
        std::string all;
        for (int i = 0; i < 4; ++i) all += game->messageWindow().lineText(i) + "\n";
        return all;
    }
    // The turn's four moves: attack, swap, rest, leave; enabled while the turn waits.
    plat::HWND move(int index) { return control(1216 + index); }
    bool movesOffered() { return move(0) && plat::isWindowEnabled(move(0)); }
    // A click on the table where no control lies.
    void clickTable() {
        plat::headless::click(game->handle(), {80, 300});
        settle();
    }

    std::string scene;
};

TEST_F(DemoBattleTest, TheBattleIsPlayedToItsEnd) {
    ASSERT_TRUE(run(scene));
    settleScreen();
    ASSERT_NE(control(1211), 0u) << "the player's deck";
    ASSERT_NE(control(1212), 0u) << "the rival's deck";
    EXPECT_TRUE(isCardFace(pixel(160 + 4 + 10, 138 + 4 + 40))) << "the player's first card";
    EXPECT_TRUE(isCardFace(pixel(160 + 4 + 10, 6 + 4 + 40))) << "the rival's first card";

    // Pick the second card and swap it, then attack whenever the hand is
    // affordable and rest when it is not.
    plat::headless::click(control(1211), {4 + 92 + 30, 40});
    settle();
    EXPECT_EQ(value("$cgSel"), "1");
    bool swapped = false, restNext = false, ended = false, checkedLayout = false;
    int attacks = 0;
    for (int step = 0; step < 300 && !ended; ++step) {
        settleScreen();
        const std::string text = page();
        if (text.find("You win") != std::string::npos ||
            text.find("The rival wins") != std::string::npos) {
            ended = true;
            break;
        }
        if (text.find("needs more MP") != std::string::npos) restNext = true;
        if (movesOffered() && !checkedLayout) {
            // The moves cover no card and nothing else to be seen: both
            // hands, the two players' panels, the held cards' window and the
            // page.
            checkedLayout = true;
            std::vector<plat::Rect> inSight;
            for (int id : {1211, 1212, 1214, 1215}) inSight.push_back(plat::getWindowRect(control(id)));
            inSight.push_back(plat::getWindowRect(game->messageWindow().handle()));
            for (plat::HWND h : plat::getTopLevelWindows())
                if (plat::getWindowText(h) == "Held cards" && plat::isWindowVisible(h))
                    inSight.push_back(plat::getWindowRect(h));
            ASSERT_EQ(inSight.size(), 6u);
            for (int i = 0; i < 4; ++i) {
                ASSERT_NE(move(i), 0u);
                const plat::Rect b = plat::getWindowRect(move(i));
                for (const plat::Rect& r : inSight)
                    EXPECT_FALSE(b.left < r.right && r.left < b.right && b.top < r.bottom &&
                                 r.top < b.bottom)
                        << "move " << i << " covers (" << r.left << "," << r.top << ")";
            }
        }
        if (movesOffered()) {
            const int choice = !swapped ? 1 : (restNext ? 2 : 0);
            if (choice == 0) ++attacks;
            swapped = true;
            restNext = false;
            plat::headless::click(move(choice), {10, 10});
            settle();
            continue;
        }
        clickTable();
    }
    ASSERT_TRUE(ended) << "the battle came to an end";
    EXPECT_GE(attacks, 2);
    // Exactly one side is out of strength, and no panel shows less than 0.
    EXPECT_NE(value("$hp1") == "0", value("$hp2") == "0");
    EXPECT_GE(std::stoi(value("$hp1")), 0);
    EXPECT_GE(std::stoi(value("$hp2")), 0);
    // Leaving closes every control of the scene and its held-cards window.
    for (int i = 0; i < 10 && shownText() != "おわり"; ++i) {
        settleScreen();
        clickTable();
    }
    EXPECT_EQ(shownText(), "おわり");
    for (int id = 1211; id <= 1219; ++id) EXPECT_EQ(control(id), 0u) << id;
    for (plat::HWND h : plat::getTopLevelWindows()) EXPECT_NE(plat::getWindowText(h), "Held cards");
}

}  // namespace
