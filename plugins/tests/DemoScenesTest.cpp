// Scenes of the demo game played headless the way a player would, each from
// the demo's own script with its pictures and data files and the build's
// plug-ins: what a player must see or click is not covered, and the map is
// walked (asking the keeper the way) and then painted with the palette's tiles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/screen/QVGameWnd.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "plugins/actmap/QVActionMapCtrl.h"
#include "plugins/actmap/tests/support/MapRounds.h"

namespace {

bool overlap(const plat::Rect& a, const plat::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class DemoScenesTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        for (const char* plugin : {"qvp_xmlnode.so", "qvp_actmap.so", "qvp_slot.so", "qvp_bmp.so"})
            installPlugin(plugin);
        const std::string draw = std::string(QV_DEMO_PICTURES) + " '" + files.path() + "'";
        ASSERT_EQ(std::system(draw.c_str()), 0);
        ASSERT_TRUE(plat::fs::readFile(std::string(QV_DEMO_DIR) + "/qvs_msg.txt", script_));
    }
    // Plays one scene of the demo's script; the menus it goes back to end it.
    bool play(const std::string& name) {
        const size_t from = script_.find("# --- scene " + name + "\n");
        const size_t to = script_.find("# --- end " + name + "\n");
        EXPECT_NE(from, std::string::npos) << name;
        EXPECT_NE(to, std::string::npos) << name;
        if (from == std::string::npos || to == std::string::npos) return false;
        return run("@JUMP JumpID=scene_" + name + "\n" + script_.substr(from, to - from) +
                   "@LABEL LabelID=scenes\n@LABEL LabelID=controls\nおわり\n");
    }
    // A click on the message window, which turns the page.
    void clickPage() {
        QVMsgWnd& box = game->messageWindow();
        for (int t = 0; t < 200 && !box.isRevealDone(); ++t) advance(QVMsgWnd::kRevealMs);
        plat::headless::click(box.handle(), {20, 20});
        pump();
        pump();
    }
    // Turns pages until one begins with first (this screen shows a line a
    // page); false when none does.
    bool turnTo(const std::string& first) {
        for (int i = 0; i < 12 && shownText() != first; ++i) clickPage();
        return shownText() == first;
    }
    std::vector<plat::HWND> buttons() {
        std::vector<plat::HWND> found;
        for (uint32_t id = 1101; id <= 1136; ++id)
            if (const plat::HWND b = plat::getDlgItem(game->handle(), id)) found.push_back(b);
        return found;
    }

    // Holds a key down on the map for as many rounds as it takes to move
    // steps cells (one round moves, the next pauses, then each moves).
    void press(QVActionMapCtrl& map, uint32_t vk, int steps) {
        plat::setFocus(map.handle());
        plat::headless::keyDown(game->handle(), vk);
        pump();
        for (int i = 0; i < steps + 1; ++i) {
            runOneRound(map, seen_);
            pump();
        }
        plat::headless::keyUp(game->handle(), vk);
        pump();
    }
    // Right along the top row to the flag's column, then down to the flag.
    void walkToTheFlag(QVActionMapCtrl& map) {
        press(map, plat::VK_RIGHT, 7);
        press(map, plat::VK_DOWN, 2);
        pump();
    }

    std::string script_;
    uint32_t seen_ = 0;
};

TEST_F(DemoScenesTest, TheSlotMachinesChoicesLeaveItsReelsInSight) {
    ASSERT_TRUE(play("slot"));
    for (int i = 0; i < 5 && !windowOf(1201); ++i) clickPage();
    ASSERT_NE(windowOf(1201), 0u);
    // Each click stops one reel; the run goes on once all three stand.
    for (int i = 0; i < 3; ++i) {
        plat::headless::click(windowOf(1201), {40, 40});
        advance(3000);
    }
    for (int i = 0; i < 50 && shownText() != "All three reels stand still."; ++i) advance(100);
    ASSERT_EQ(shownText(), "All three reels stand still.");
    for (int i = 0; i < 5 && buttons().empty(); ++i) clickPage();
    const std::vector<plat::HWND> shown = buttons();
    ASSERT_EQ(shown.size(), 3u);
    const plat::Rect reels = plat::getWindowRect(windowOf(1201));
    for (plat::HWND b : shown)
        EXPECT_FALSE(overlap(plat::getWindowRect(b), reels)) << plat::getWindowText(b);
}

TEST_F(DemoScenesTest, TheMapIsWalkedToTheFlagAndThenPaintedWithThePalette) {
    ASSERT_TRUE(play("map"));
    auto& map = *static_cast<QVActionMapCtrl*>(control(1210));
    ASSERT_TRUE(turnTo("in green, Enter asks him the way."));
    clickPage();
    // The whole map is in view, the flag too.
    const QVActionMapCtrl::Snapshot s = map.snapshot();
    EXPECT_EQ(s.viewColumns, s.cx);
    EXPECT_EQ(s.viewRows, s.cy);
    auto walk = [&](uint32_t vk, int steps) { press(map, vk, steps); };
    // Enter before the keeper: he waves, and what he says shows beside the map.
    const int blank = countColour(plat::getWindowRect(windowOf(1211)), 0xFFFFFF);
    walk(plat::VK_RETURN, 1);
    EXPECT_EQ(map.snapshot().actives.at(1).action, 1) << "the keeper waves";
    EXPECT_GT(countColour(plat::getWindowRect(windowOf(1211)), 0xFFFFFF), blank + 20);
    walkToTheFlag(map);
    ASSERT_EQ(shownText(), "The figure has found the flag.");

    ASSERT_TRUE(turnTo("Click a tile in the palette, then"));
    plat::HWND palette = 0;
    // Its caption begins with the map's ResId.
    for (plat::HWND w : plat::getTopLevelWindows())
        if (plat::isWindowVisible(w) && plat::getWindowText(w).rfind("walk", 0) == 0) palette = w;
    ASSERT_NE(palette, 0u) << "the palette is shown";
    // It stands clear of the map's cells and of the page.
    const plat::Point origin = plat::clientToScreen(map.handle(), {s.marginX, s.marginY});
    const plat::Rect cells{origin.x, origin.y, origin.x + s.viewWidth, origin.y + s.viewHeight};
    EXPECT_FALSE(overlap(plat::getWindowRect(palette), cells));
    EXPECT_FALSE(overlap(plat::getWindowRect(palette),
                         plat::getWindowRect(game->messageWindow().handle())));

    // The path tile (the fourth), then a click on the grass at (2, 6).
    plat::headless::click(palette, {3 * 32 + 16, 16});
    pump();
    const plat::Point cell{s.marginX + 2 * 32 + 16, s.marginY + 6 * 32 + 16};
    const uint32_t grass = at(1210, cell.x, cell.y);
    plat::headless::click(map.handle(), cell);
    pump();
    runOneRound(map, seen_);
    pump();
    pump();
    EXPECT_EQ(map.cellTile(2, 6), 3);
    EXPECT_NE(at(1210, cell.x, cell.y), grass);
    EXPECT_EQ(at(1210, cell.x, cell.y), 0xC8B482u) << "the path's colour";

    EXPECT_TRUE(turnTo("The map is built, and the story"));
    EXPECT_EQ(control(1210), nullptr);
}

// The map takes the keys while its page is still being read: a figure that
// reaches the flag before the page is turned has found it all the same.
TEST_F(DemoScenesTest, TheFlagReachedBeforeThePageIsTurnedEndsTheWalk) {
    ASSERT_TRUE(play("map"));
    auto& map = *static_cast<QVActionMapCtrl*>(control(1210));
    ASSERT_TRUE(turnTo("in green, Enter asks him the way."));
    walkToTheFlag(map);
    const QVActionMapCtrl::Snapshot s = map.snapshot();
    ASSERT_EQ(s.actives.at(0).x, 8);
    ASSERT_EQ(s.actives.at(0).y, 3);
    clickPage();
    EXPECT_EQ(shownText(), "The figure has found the flag.");
}

}  // namespace
