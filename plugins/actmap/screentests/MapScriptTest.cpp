// The map played by a compiled script in the headless game screen: the real
// plug-in from the game folder, its data from the script's trees, and its
// key and step triggers running the script's functions.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/headless/Headless.h"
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

class MapScriptTest : public ControlScreenTest {
protected:
    void SetUp() override {
        ControlScreenTest::SetUp();
        installPlugin("qvp_actmap.so");
        installPlugin("qvp_xmlnode.so");
        sheet("tiles.bmp", 16, 16, {{kGreen, kBlue}});
        sheet("hero.bmp", 16, 16, {{kMagenta, kRed}, {kRed, kRed}, {kRed, kRed}, {kRed, kRed}});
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

}  // namespace
