// The map played by a compiled script in the headless game screen: the real
// plug-in from the game folder, its data from the script's trees, and its
// key and step triggers running the script's functions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "platform/backend/headless/BmpWriter.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/Clock.h"
#include "platform/ui/VirtualKeys.h"
#include "pluginbase/tests/controlgame/ControlScreenTest.h"
#include "plugins/actmap/QVActionMapCtrl.h"
#include "plugins/actmap/tests/support/MapRounds.h"

namespace {

// A 6 x 4 map of 16-pixel tiles with a wall at (2, 0); the hero starts at
// (1, 1); a step trigger on (4, 1) and a key trigger on Enter.
const char* const kScript =
    "@VAR VarMode=Def,$step=none\n"
    "@VAR VarMode=Def,$where=none\n"
    "@VAR VarMode=Def,$key=none\n"
    "@VAR VarMode=DataHandle,$res=0\n"
    "@VAR VarMode=DataHandle,$map=0\n"
    "@DATA Mode=Create,Handle=$res,DllName=qvp_xmlnode.dll,SrcName=<Res>"
    "<Map>field<CX>16</CX><CY>16</CY><BmpId>tiles.bmp</BmpId></Map>"
    "<Player>hero<PosX>1</PosX><PosY>1</PosY><CX>16</CX><CY>16</CY><BmpId>hero.bmp</BmpId>"
    "</Player></Res>\n"
    "@DATA Mode=Create,Handle=$map,DllName=qvp_xmlnode.dll,SrcName=<Map><ResId>field</ResId>"
    "<Line><Cell><Index>0</Index></Cell><Cell><Index>0</Index></Cell><Cell><Index>1</Index>"
    "<Wall>1</Wall></Cell><Cell><Index>0</Index></Cell><Cell><Index>0</Index></Cell>"
    "<Cell><Index>0</Index></Cell></Line>"
    "<Line><Cell/><Cell/><Cell/><Cell/><Cell/><Cell/></Line>"
    "<Line><Cell/><Cell/><Cell/><Cell/><Cell/><Cell/></Line>"
    "<Line><Cell/><Cell/><Cell/><Cell/><Cell/><Cell/></Line>"
    "<Chara><Player>hero</Player></Chara>"
    "<EventList><StepTrigger><PosX>4</PosX><PosY>1</PosY><CX>0</CX><CY>0</CY>"
    "<UserData>goal</UserData></StepTrigger>"
    "<KeyTrigger><Key>0x0D</Key><Action>0</Action><UserData>talk</UserData></KeyTrigger>"
    "</EventList></Map>\n"
    "@FUNC Mode=Def,Name=onStep,Arg00=$e,Arg01=$x,Arg02=$y,Arg03=$u\n"
    "{\n@VAR VarMode=Set,$step=$u\n@VAR VarMode=Set,$where=$x\n}\n"
    "@FUNC Mode=Def,Name=onKey,Arg00=$e,Arg01=$k,Arg02=$a,Arg03=$u\n"
    "{\n@VAR VarMode=Set,$key=$u\n}\n"
    "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=onStep,SubName=Step\n"
    "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=onKey,SubName=Key\n"
    "@CUSTOM Action=Startup,DLLName=qvp_actmap.so,X=40,Y=40,CX=160,CY=128,ResID=1201,"
    "Varlist=Main;$map;$res;20\n"
    "歩く\n";

// A node map of 16-pixel tiles, one text a row: '#' a wall of tile 1, '.'
// free grass; the hero from (1, 1) and, with npc, a second character at (6, 1).
std::string mapXml(const std::vector<std::string>& rows, bool npc = false) {
    std::string xml = "<Map><ResId>field</ResId>";
    for (const std::string& row : rows) {
        xml += "<Line>";
        for (char c : row)
            xml += c == '#' ? "<Cell><Index>1</Index><Wall>1</Wall></Cell>"
                            : "<Cell><Index>0</Index><Wall>0</Wall></Cell>";
        xml += "</Line>";
    }
    return xml + (npc ? "<Chara><Player>hero</Player><Player>npc</Player></Chara></Map>"
                      : "<Chara><Player>hero</Player></Chara></Map>");
}

// The resources of mapXml, the hero's sheet named by hero.
std::string resXml(const std::string& hero = "hero.bmp") {
    return "<Res><Map>field<CX>16</CX><CY>16</CY><BmpId>tiles.bmp</BmpId></Map>"
           "<Player>hero<PosX>1</PosX><PosY>1</PosY><CX>16</CX><CY>16</CY><BmpId>" +
           hero +
           "</BmpId></Player>"
           "<Player>npc<PosX>6</PosX><PosY>1</PosY><CX>16</CX><CY>16</CY><BmpId>npc.bmp</BmpId>"
           "</Player></Res>";
}

// A script that makes $res and $map from those texts and starts the map at
// (40, 40) on a 20 ms tick; then the rest.
std::string mapScript(const std::string& res, const std::string& map, const std::string& rest) {
    return "@VAR VarMode=DataHandle,$res=0\n"
           "@VAR VarMode=DataHandle,$map=0\n"
           "@DATA Mode=Create,Handle=$res,DllName=qvp_xmlnode.dll,SrcName=" + res + "\n"
           "@DATA Mode=Create,Handle=$map,DllName=qvp_xmlnode.dll,SrcName=" + map + "\n"
           "@CUSTOM Action=Startup,DLLName=qvp_actmap.so,X=40,Y=40,CX=160,CY=128,ResID=1201,"
           "Varlist=Main;$map;$res;20\n" + rest;
}

class MapScriptTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_actmap.so");
        installPlugin("qvp_xmlnode.so");
        sheet("tiles.bmp", 16, 16, {{kGreen, kBlue}});
        sheet("hero.bmp", 16, 16, {{kMagenta, kRed}, {kRed, kRed}, {kRed, kRed}, {kRed, kRed}});
        spriteSheet("npc.bmp", 2, kBlue);
    }
    // The control the host made from the plug-in: the same class, built from
    // the same sources, so its worker's counters can be read here.
    QVActionMapCtrl& map() { return *static_cast<QVActionMapCtrl*>(control(1201)); }
    void round() {
        runOneRound(map(), seen);
        pump();
        pump();
    }
    void press(uint32_t vk, int rounds) {
        plat::setFocus(windowOf(1201));
        plat::headless::keyDown(game->handle(), vk);
        pump();
        for (int i = 0; i < rounds; ++i) round();
        plat::headless::keyUp(game->handle(), vk);
        pump();
    }
    // The clock goes ms on, stopping at each of the worker's rounds on the way.
    void play(uint32_t ms) {
        const uint32_t end = plat::Clock::now() + ms;
        for (;;) {
            while (map().sleeps() <= seen) std::this_thread::yield();
            if (static_cast<int32_t>(map().wakeAt() - end) > 0) break;
            round();
        }
        plat::Clock::advance(end - plat::Clock::now());
        pump();
    }
    // Holds a key down for ms, starting 1 ms before the worker's next round.
    void hold(uint32_t vk, uint32_t ms) {
        while (map().sleeps() <= seen) std::this_thread::yield();
        plat::Clock::advance(map().wakeAt() - plat::Clock::now() - 1);
        plat::setFocus(windowOf(1201));
        plat::headless::keyDown(game->handle(), vk);
        pump();
        play(ms);
        plat::headless::keyUp(game->handle(), vk);
        pump();
    }
    // A sprite sheet of 16-pixel cells, frames across and a row per
    // direction, in colour on the key colour at its pixel (0, 0).
    void spriteSheet(const std::string& name, int frames, uint32_t colour) {
        plat::Surface s(16 * frames, 64, 0);
        s.fill({0, 0, 16 * frames, 64}, colour);
        s.fill({0, 0, 1, 1}, kMagenta);
        ASSERT_TRUE(plat::BmpWriter::save(s, files.file(name)));
    }
    QVMapChara hero() { return map().snapshot().actives.at(0); }
    QVDataRoot* tree(const char* handle) {
        auto* node = static_cast<QVVarNode*>(engine().currentScope()->findComplexValue(handle));
        return node ? node->tree() : nullptr;
    }
    uint32_t seen = 0;
};

TEST_F(MapScriptTest, TheMapShowsAndItsStepAndKeyTriggersRunTheScriptsFunctions) {
    ASSERT_TRUE(run(kScript));
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_EQ(shownText(), "歩く");
    // The map is centred in the control: 96 x 64 pixels in 160 x 128.
    EXPECT_EQ(at(1201, 32 + 8, 32 + 8), kGreen);
    EXPECT_EQ(at(1201, 32 + 2 * 16 + 8, 32 + 8), kBlue);
    EXPECT_EQ(at(1201, 2, 2), kBlack);

    // Right: to (2, 1), pause, (3, 1), (4, 1): the step trigger.
    press(plat::VK_RIGHT, 2);
    EXPECT_EQ(value("$step"), "none");
    press(plat::VK_RIGHT, 1);
    press(plat::VK_RIGHT, 1);
    EXPECT_EQ(value("$step"), "goal");
    EXPECT_EQ(value("$where"), "4");
    EXPECT_EQ(shownText(), "歩く");
    // The player stands on its cell, drawn over the map.
    EXPECT_EQ(at(1201, 32 + 4 * 16 + 8, 32 + 16 + 8), kRed);

    press(plat::VK_RETURN, 1);
    EXPECT_EQ(value("$key"), "talk");
    // Up from (4, 1) to (4, 0), then left into the wall at (2, 0) stops at (3, 0).
    press(plat::VK_UP, 1);
    press(plat::VK_LEFT, 4);
    EXPECT_EQ(map().snapshot().actives.at(0).x, 3);
    EXPECT_EQ(map().snapshot().actives.at(0).y, 0);
}

TEST_F(MapScriptTest, ATapMovesOneCellAndAHeldKeyMovesOnEachTickAfterAPause) {
    // Ten columns fill the control: no scrolling, no margin across.
    ASSERT_TRUE(run(mapScript(resXml(), mapXml({"..........", ".........."}), "歩く\n")));
    // 20 ms a round: a press of 25 ms sees two rounds, the first moves and
    // the second pauses; one of 100 ms sees five, moving in all but the second.
    struct Case {
        uint32_t vk, ms;
        int x;
    } cases[] = {{plat::VK_RIGHT, 25, 2}, {plat::VK_RIGHT, 100, 6}, {plat::VK_LEFT, 25, 5}};
    for (const Case& c : cases) {
        hold(c.vk, c.ms);
        play(100);
        EXPECT_EQ(hero().x, c.x) << c.ms;
    }
    // The hero is drawn on its cell.
    EXPECT_EQ(at(1201, 5 * 16 + 8, 48 + 16 + 8), kRed);
}

TEST_F(MapScriptTest, ADoorTheScriptOpensOrClosesLetsThePlayerThroughOrStopsIt) {
    // A door at (4, 1) that the script opens (telling the map), then a wall
    // at (5, 1) that it raises without telling it.
    ASSERT_TRUE(run(mapScript(
        resXml(), mapXml({"########", "#...#..#", "########"}),
        "閉\n"
        "@DATA Mode=Set,Handle=$map,Path=Map/Line[1]/Cell[4]/Wall,Data=0\n"
        "開\n"
        "@DATA Mode=Set,Handle=$map,Path=Map/Line[1]/Cell[5]/Wall,Data=1,Update=0\n"
        "壁\n")));
    press(plat::VK_RIGHT, 5);
    EXPECT_EQ(hero().x, 3);
    clickOn();
    ASSERT_EQ(shownText(), "開");
    press(plat::VK_RIGHT, 1);
    EXPECT_EQ(hero().x, 4);
    clickOn();
    ASSERT_EQ(shownText(), "壁");
    press(plat::VK_RIGHT, 3);
    EXPECT_EQ(hero().x, 4);
    EXPECT_EQ(at(1201, 16 + 4 * 16 + 8, 40 + 16 + 8), kRed);
}

struct IdleCase {
    const char* sheet;
    int frames;
    int presents;
};

void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << "a sheet of " << c.frames << (c.frames == 1 ? " cell" : " cells");
}

class MapIdleTest : public MapScriptTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(MapIdleTest, AStandingFigurePresentsAFrameOnlyWhenItsPictureChanges) {
    spriteSheet(GetParam().sheet, GetParam().frames, kRed);
    ASSERT_TRUE(run(mapScript(resXml(GetParam().sheet), mapXml({"......", "......"}),
                              "@WAIT Wait=-1\n")));
    play(100);
    const int before = plat::headless::presentCount(frame->handle());
    // 16 rounds: a sheet of two cells turns to the next one every 8.
    play(320);
    EXPECT_EQ(plat::headless::presentCount(frame->handle()) - before, GetParam().presents);
    EXPECT_EQ(at(1201, 32 + 16 + 8, 48 + 16 + 8), kRed);
}

INSTANTIATE_TEST_SUITE_P(Sheets, MapIdleTest,
                         ::testing::Values(IdleCase{"still.bmp", 1, 0}, IdleCase{"walk.bmp", 2, 2}));

TEST_F(MapScriptTest, AMapGivenAnotherTreeLetsTheFirstGo) {
    // The first tree is the function's own: it goes when the function ends,
    // after the map has been given the second.
    ASSERT_TRUE(run(
        "@VAR VarMode=DataHandle,$res=0\n"
        "@VAR VarMode=DataHandle,$b=0\n"
        "@DATA Mode=Create,Handle=$res,DllName=qvp_xmlnode.dll,SrcName=" + resXml() + "\n"
        "@DATA Mode=Create,Handle=$b,DllName=qvp_xmlnode.dll,SrcName=" +
        mapXml({"........", "........"}, true) + "\n"
        "@FUNC Mode=Def,Name=first\n"
        "{\n"
        "@VAR VarMode=DataHandle,$a=0\n"
        "@DATA Mode=Create,Handle=$a,DllName=qvp_xmlnode.dll,SrcName=" +
        mapXml({"........", "........"}, true) + "\n"
        "@CUSTOM Action=Startup,DLLName=qvp_actmap.so,X=40,Y=40,CX=160,CY=128,ResID=1201,"
        "Varlist=Main;$a;$res;20\n"
        "一\n"
        "@CUSTOM Action=Update,ResID=1201,Varlist=Main;$b\n"
        "}\n"
        "@FUNC Mode=Call,Name=first\n"
        "二\n"
        "@DATA Mode=Remove,Handle=$b,Path=Map/Chara/Player[1]\n"
        "三\n"
        "@CUSTOM Action=Finaly,ResID=1201\n"
        "四\n"));
    ASSERT_EQ(tree("$a")->watchers().size(), 1u);
    clickOn();
    ASSERT_EQ(shownText(), "二");
    ASSERT_EQ(tree("$a"), nullptr);
    EXPECT_EQ(tree("$b")->watchers().size(), 1u);
    play(40);
    EXPECT_EQ(map().snapshot().actives.size(), 2u);
    EXPECT_EQ(at(1201, 16 + 6 * 16 + 8, 48 + 16 + 8), kBlue);
    // The second tree's notices still reach the map: the npc leaves it.
    clickOn();
    ASSERT_EQ(shownText(), "三");
    play(40);
    EXPECT_EQ(map().snapshot().actives.size(), 1u);
    EXPECT_EQ(at(1201, 16 + 6 * 16 + 8, 48 + 16 + 8), kGreen);
    clickOn();
    ASSERT_EQ(shownText(), "四");
    EXPECT_TRUE(tree("$b")->watchers().empty());
}

}  // namespace
