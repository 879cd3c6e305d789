// The worker on the virtual clock: movement with the arrow keys and its
// repeat rule, collisions, scrolling, the key and step triggers, sprite
// animation, and the worker's own life.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/Clock.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "support/MapFixture.h"

using nodetest::add;

namespace {

class MapWorkerTest : public MapTest {
protected:
    // A 12 x 8 map, walls as drawn, the hero at (2, 2), running at 50 ms.
    void start(const std::vector<std::string>& rows = {}, bool run = true) {
        create();
        resources();
        if (findChildNode(res, "Player") == nullptr) chara("hero", 2, 2);
        nodeMap(rows.empty() ? std::vector<std::string>(8, std::string(12, '0')) : rows);
        if (!findChildNode(top, "Chara")) charas({"hero"});
        if (run) mainCommand(&mapRoot, &resRoot, 50);
    }
    QVDataNode* keyTrigger(uint32_t key, int action, const char* userData = nullptr) {
        QVDataNode* t = add(eventList(), "KeyTrigger");
        add(t, "Key", std::to_string(key).c_str());
        add(t, "Action", std::to_string(action).c_str());
        if (userData) add(t, "UserData", userData);
        return t;
    }
    void stepTrigger(int x, int y, int cx, int cy, const char* userData) {
        QVDataNode* t = add(eventList(), "StepTrigger");
        add(t, "PosX", std::to_string(x).c_str());
        add(t, "PosY", std::to_string(y).c_str());
        add(t, "CX", std::to_string(cx).c_str());
        add(t, "CY", std::to_string(cy).c_str());
        add(t, "UserData", userData);
    }
    // The player's cell after each of n rounds.
    std::vector<std::pair<int, int>> walk(int n) {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < n; ++i) {
            round();
            cells.push_back({player().x, player().y});
        }
        return cells;
    }
    using Cells = std::vector<std::pair<int, int>>;
};

TEST_F(MapWorkerTest, AHeldArrowMovesAtTheFirstRoundPausesOneAndThenMovesEveryRound) {
    start();
    keyDown(plat::VK_RIGHT);
    EXPECT_EQ(walk(5), (Cells{{3, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}));
    keyUp(plat::VK_RIGHT);
    EXPECT_EQ(walk(2), (Cells{{6, 2}, {6, 2}}));
    // The keyboard's own repeat starts the rule over.
    keyDown(plat::VK_LEFT);
    round();
    keyDown(plat::VK_LEFT, 2);
    EXPECT_EQ(walk(3), (Cells{{4, 2}, {4, 2}, {3, 2}}));
}

// A key pressed and let go between two rounds is one press at the next
// round: one step, or the trigger once; a key let go after a round saw it
// does nothing more.
TEST_F(MapWorkerTest, ATapBetweenTwoRoundsCountsOnceAtTheNext) {
    start({}, false);
    keyTrigger(plat::VK_SPACE, 0, "tap");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_RIGHT);
    keyUp(plat::VK_RIGHT);
    keyDown(plat::VK_SPACE);
    keyUp(plat::VK_SPACE);
    EXPECT_EQ(walk(3), (Cells{{3, 2}, {3, 2}, {3, 2}}));
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Event=Key;Key=32;Action=0;UserData=tap"}));
    keyDown(plat::VK_DOWN);
    round();
    keyUp(plat::VK_DOWN);
    EXPECT_EQ(walk(2), (Cells{{3, 3}, {3, 3}}));
}

TEST_F(MapWorkerTest, DownWinsOverTheOtherArrowsHeldWithIt) {
    start();
    keyDown(plat::VK_LEFT);
    keyDown(plat::VK_DOWN);
    EXPECT_EQ(walk(3), (Cells{{2, 3}, {2, 3}, {2, 4}}));
    EXPECT_EQ(player().direction, 0);
}

TEST_F(MapWorkerTest, WallsCharactersAndTheEdgeBlockAndTurnThePlayer) {
    create();
    resources();
    chara("hero", 1, 1);
    chara("npc", 1, 2);
    nodeMap({"0000", "00#0", "0000"});
    charas({"hero", "npc"});
    stepTrigger(0, 0, 9, 9, "anywhere");
    mainCommand(&mapRoot, &resRoot, 50);
    struct Case {
        uint32_t vk;
        int direction;
    } cases[] = {{plat::VK_RIGHT, 2}, {plat::VK_DOWN, 0}, {plat::VK_LEFT, 1}, {plat::VK_UP, 3}};
    // Right: a wall; down: the other character; left, then up: the map's
    // edge after one step.
    for (const Case& c : cases) {
        keyDown(c.vk);
        round();
        keyUp(c.vk);
        EXPECT_EQ(player().direction, c.direction);
    }
    EXPECT_EQ(player().x, 0);
    EXPECT_EQ(player().y, 0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Event=Step;x=0;y=1;UserData=anywhere",
                                                       "Event=Step;x=0;y=0;UserData=anywhere"}));
    keyDown(plat::VK_UP);
    round();
    EXPECT_EQ(player().y, 0);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(MapWorkerTest, ThrowWallWalksThroughWallsAndCharactersButNotOffTheMap) {
    create();
    resources();
    chara("hero", 0, 0);
    chara("npc", 2, 0);
    nodeMap({"0#00"});
    charas({"hero", "npc"});
    option("ThrowWall");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_RIGHT);
    EXPECT_EQ(walk(6), (Cells{{1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 0}}));
}

TEST_F(MapWorkerTest, AStepTriggerCoversItsCellsWithBothEndsIncluded) {
    start();
    stepTrigger(4, 2, 0, 0, "one");
    stepTrigger(6, 0, 1, 5, "two");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_RIGHT);
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        round();
        for (const std::string& e : takeEvents()) seen.push_back(e);
    }
    EXPECT_EQ(player().x, 8);
    EXPECT_EQ(seen, (std::vector<std::string>{"Event=Step;x=4;y=2;UserData=one",
                                              "Event=Step;x=6;y=2;UserData=two",
                                              "Event=Step;x=7;y=2;UserData=two"}));
    EXPECT_EQ(host.eventIds.size(), 0u);
}

TEST_F(MapWorkerTest, AKeyTriggerFiresOncePerPressAndNotWhileItsActionPlays) {
    start({}, false);
    QVDataNode* t = keyTrigger(plat::VK_SPACE, 1, "hello");
    add(add(t, "Option"), "CompNotify", "Me");
    keyTrigger(plat::VK_RETURN, 0);
    mainCommand(&mapRoot, &resRoot, 50);
    EXPECT_EQ(ctrl->snapshot().triggerKeys, (std::vector<uint32_t>{plat::VK_SPACE, plat::VK_RETURN}));

    keyDown(plat::VK_SPACE);
    rounds(3);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Event=Key;Key=32;Action=1;UserData=hello"}));
    EXPECT_EQ(player().action, 1);
    // Pressed again while the action plays: nothing.
    keyUp(plat::VK_SPACE);
    keyDown(plat::VK_SPACE);
    round();
    EXPECT_TRUE(takeEvents().empty());
    // The action runs through the sheet's two frames and reports its end.
    std::vector<std::string> seen;
    for (int i = 0; i < 20 && seen.empty(); ++i) {
        round();
        seen = takeEvents();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Event=Key_AnimeComp;Action=1;PlayerId=hero;Type=0;UserData=hello"}));
    EXPECT_EQ(player().action, 0);

    // A trigger whose action is 0 never waits; the keyboard's repeat fires it again.
    keyDown(plat::VK_RETURN);
    round();
    round();
    keyDown(plat::VK_RETURN, 2);
    round();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"Event=Key;Key=13;Action=0",
                                                       "Event=Key;Key=13;Action=0"}));
}

TEST_F(MapWorkerTest, ATargetedTriggerNeedsACharacterOfItsTypeAheadOfThePlayer) {
    // The hero stands at (2, 2) facing right; its box moved one cell ahead
    // spans x 48..63 and y 32..47. Another box is ahead when the two overlap
    // with left edges compared by < and >=, bottoms by >= and < (so touching
    // on the right or from below counts, on the left or from above not).
    struct Case {
        int x, y, type;
        bool ahead;
    } cases[] = {
        {3, 2, 3, true},   // the cell ahead
        {4, 2, 3, true},   // the next cell, whose box touches on the right
        {3, 3, 3, true},   // below the cell ahead, touching from below
        {3, 1, 3, false},  // above the cell ahead, touching from above
        {1, 2, 3, false},  // behind
        {2, 3, 3, false},  // below the hero, touching on the left
        {3, 2, 4, false},  // ahead, but of a type the trigger lacks
    };
    for (const Case& c : cases) {
        create();
        top = nullptr;
        res = nullptr;
        resources();
        add(chara("hero", 2, 2), "Direction", "2");
        chara("npc", c.x, c.y, c.type);
        nodeMap(std::vector<std::string>(5, "00000"));
        charas({"hero", "npc"});
        QVDataNode* t = keyTrigger(plat::VK_RETURN, 1);
        QVDataNode* type = add(add(t, "Target", "1"), "Type", "3");
        add(type, "TargetAction", "2");
        add(type, "UserData", "talk");
        mainCommand(&mapRoot, &resRoot, 50);
        keyDown(plat::VK_RETURN);
        round();
        const auto events = takeEvents();
        if (c.ahead) {
            EXPECT_EQ(events, std::vector<std::string>{
                                  "Event=Key;Key=13;Action=1;TargetAction=2;Target=npc;"
                                  "TargetType=3;UserData=talk"})
                << c.x << "," << c.y;
            EXPECT_EQ(ctrl->snapshot().actives.at(1).action, 2);
        } else {
            EXPECT_TRUE(events.empty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(MapWorkerTest, RoundsComeOneIntervalApartTheFirstAtOnce) {
    start({}, false);
    const uint32_t started = plat::Clock::now();
    mainCommand(&mapRoot, &resRoot, 60);
    std::vector<uint32_t> at;
    for (int i = 0; i < 5; ++i) {
        round();
        at.push_back(plat::Clock::now() - started);
    }
    EXPECT_EQ(at, (std::vector<uint32_t>{1, 61, 121, 181, 241}));
    // A round that comes late is not made up for: once the clock has gone
    // 150 ms on, one round runs and the next is due an interval after it.
    plat::Clock::advance(150);
    while (ctrl->sleeps() <= seenSleeps + 1) std::this_thread::yield();
    seenSleeps = ctrl->sleeps() - 1;
    EXPECT_EQ(ctrl->rounds(), 6u);
    EXPECT_EQ(ctrl->wakeAt() - plat::Clock::now(), 60u);
}

TEST_F(MapWorkerTest, AFrameIsDrawnOnlyWhenWhatItShowsChanges) {
    // The hero's sheet has one cell per row: standing, it never changes.
    host.pictures["still"] = [](QVDib& pic) { paintSprites(pic, 1, 4, 16, 16, plat::rgb(9, 9, 9)); };
    create();
    resources();
    findChildNode(chara("hero", 2, 2), "BmpId")->setValue("still");
    chara("npc", 5, 2);
    nodeMap(std::vector<std::string>(8, std::string(30, '0')));
    charas({"hero", "npc"});
    mainCommand(&mapRoot, &resRoot, 50);
    rounds(3);
    // The first round draws; the npc's two cells change every 8 ticks.
    EXPECT_EQ(ctrl->frames(), 1u);
    rounds(6);
    EXPECT_EQ(ctrl->frames(), 2u);
    // A step draws, and so does a scroll, here with the step that makes it.
    keyDown(plat::VK_RIGHT);
    round();
    EXPECT_EQ(ctrl->frames(), 3u);
    keyUp(plat::VK_RIGHT);
    plat::sendMessage(ctrl->handle(), plat::WM_HSCROLL, plat::SB_LINEDOWN, 0);
    round();
    EXPECT_EQ(ctrl->frames(), 4u);
    const auto s = ctrl->snapshot();
    EXPECT_EQ(s.scrollColumn, 1);
    EXPECT_EQ(backPixel(s.marginX + 8, s.marginY + 8), mapPixel(16 + 8, 8));
}

TEST_F(MapWorkerTest, OnlySevenTriggerKeysAreListenedFor) {
    start({}, false);
    for (uint32_t k = 'A'; k <= 'H'; ++k) keyTrigger(k, 0);
    mainCommand(&mapRoot, &resRoot, 50);
    EXPECT_EQ(ctrl->snapshot().triggerKeys.size(), 7u);
    keyDown('H');
    round();
    EXPECT_TRUE(takeEvents().empty());
    keyDown('G');
    round();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"Event=Key;Key=71;Action=0"});
}

TEST_F(MapWorkerTest, TheKeyboardDoesNothingWithShowScrollOrWhileDisabled) {
    start({}, false);
    option("ShowScroll");
    stepTrigger(0, 0, 20, 20, "x");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_RIGHT);
    rounds(3);
    EXPECT_EQ(player().x, 2);

    destroy();
    top = nullptr;
    start();
    keyDown(plat::VK_RIGHT);
    ctrl->enableWindow(false);
    rounds(3);
    EXPECT_EQ(player().x, 2);
    ctrl->enableWindow(true);
    keyDown(plat::VK_RIGHT);
    round();
    EXPECT_EQ(player().x, 3);
    // Losing the activation forgets the held keys.
    plat::sendMessage(ctrl->handle(), plat::WM_ACTIVATE, plat::WA_INACTIVE, 0);
    rounds(3);
    EXPECT_EQ(player().x, 3);
}

TEST_F(MapWorkerTest, TheViewFollowsThePlayerPastTheMiddle) {
    start({std::vector<std::string>(8, std::string(30, '0'))});
    const auto s = ctrl->snapshot();
    ASSERT_EQ(s.viewColumns, 9);
    ASSERT_EQ(s.scrollColumn, 0);
    keyDown(plat::VK_RIGHT);
    std::vector<int> scroll;
    for (int i = 0; i < 5; ++i) {
        round();
        scroll.push_back(ctrl->snapshot().scrollColumn);
    }
    // Moves from x 2: 3, -, 4, 5, 6; the view moves on a step from beyond x 4.
    EXPECT_EQ(scroll, (std::vector<int>{0, 0, 0, 0, 1}));
    // The frame shows the map from there, and the player on it.
    const int px = s.marginX + (player().x - 1) * 16;
    EXPECT_EQ(backPixel(px + 8, s.marginY + 2 * 16 + 8), plat::rgb(250, 250, 0));
    EXPECT_EQ(backPixel(s.marginX + 1, s.marginY + 1), mapPixel(16 + 1, 1));
}

TEST_F(MapWorkerTest, CharactersOutsideTheViewAreNeitherDrawnNorAnimated) {
    create();
    resources();
    chara("hero", 0, 0);
    // The view is 9 columns and 7 rows: npc 8,0 is inside, the others just past it.
    chara("a", 8, 0);
    chara("b", 9, 0);
    chara("c", 0, 7);
    nodeMap(std::vector<std::string>(12, std::string(12, '0')));
    charas({"hero", "a", "b", "c"});
    mainCommand(&mapRoot, &resRoot, 50);
    const auto s = ctrl->snapshot();
    ASSERT_EQ(s.viewColumns, 9);
    ASSERT_EQ(s.viewRows, 7);
    rounds(3);
    const auto after = ctrl->snapshot();
    EXPECT_EQ(after.actives[1].tick, 3);
    EXPECT_EQ(after.actives[2].tick, 0);
    EXPECT_EQ(after.actives[3].tick, 0);
    // Nothing beyond the view's right and bottom edges.
    EXPECT_EQ(backPixel(s.marginX + s.viewWidth + 8, s.marginY + 8), 0u);
    EXPECT_EQ(backPixel(s.marginX + 8, s.marginY + s.viewHeight + 8), 0u);
    EXPECT_EQ(backPixel(s.marginX + 8 * 16 + 8, s.marginY + 8), plat::rgb(0, 0, 250));
}

TEST_F(MapWorkerTest, ASpriteSheetNarrowerThanItsSpriteStillEndsItsAnimation) {
    host.pictures["thin"] = [](QVDib& pic) { paintSprites(pic, 1, 4, 16, 16, plat::rgb(9, 9, 9)); };
    create();
    resources();
    QVDataNode* hero = chara("hero", 2, 2, 0, 32);
    findChildNode(hero, "BmpId")->setValue("thin");
    nodeMap(std::vector<std::string>(6, "000000"));
    charas({"hero"});
    QVDataNode* t = keyTrigger(plat::VK_SPACE, 1);
    add(add(t, "Option"), "CompNotify", "Me");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_SPACE);
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        round();
        for (const std::string& e : takeEvents()) seen.push_back(e);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "Event=Key_AnimeComp;Action=1;PlayerId=hero;Type=0");
}

TEST_F(MapWorkerTest, ANewMainStopsTheOldWorkerBeforeTheNextStartsAndKeepsItsInterval) {
    start();
    round();
    EXPECT_EQ(QVActionMapCtrl::liveWorkers(), 1);
    mainCommand(&mapRoot, nullptr);
    EXPECT_LE(QVActionMapCtrl::liveWorkers(), 1);
    EXPECT_TRUE(ctrl->snapshot().workerRuns);
    round();
    EXPECT_EQ(QVActionMapCtrl::liveWorkers(), 1);
    // Started at 1 ms, the next round comes a whole interval after the first.
    EXPECT_EQ(ctrl->wakeAt() - plat::Clock::now(), 50u);
    mainCommand(nullptr, nullptr, 0);
    EXPECT_EQ(QVActionMapCtrl::liveWorkers(), 0);
    EXPECT_FALSE(ctrl->snapshot().workerRuns);
    mainCommand(nullptr, nullptr, 20);
    keyDown(plat::VK_RIGHT);
    round();
    EXPECT_EQ(QVActionMapCtrl::liveWorkers(), 1);
    EXPECT_EQ(player().x, 3);
    // The window goes while the worker runs: the worker goes first.
    destroy();
    EXPECT_EQ(QVActionMapCtrl::liveWorkers(), 0);
}

TEST_F(MapWorkerTest, EventsOfADisabledControlAreDropped) {
    start({}, false);
    stepTrigger(3, 2, 0, 0, "x");
    mainCommand(&mapRoot, &resRoot, 50);
    keyDown(plat::VK_RIGHT);
    roundOnly();
    // The event is built while enabled and handed out after the control is disabled.
    ctrl->enableWindow(false);
    pump();
    EXPECT_TRUE(takeEvents().empty());
}

}  // namespace
