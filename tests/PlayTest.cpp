// quavel without an action: the game of its folder is loaded and played.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"

namespace {

TEST(Play, GameThatEndsByItselfEndsTheProgram) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=short\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    // The script ran to its end before the program ended.
    EXPECT_NE(game.read("trace.txt").find("LabelId=only"), std::string::npos);
}

TEST(Play, MissingGameFileEndsWithAFailure) {
    GameFolder game;
    const RunResult r = game.run("");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("quavel -gen"), std::string::npos) << r.errors;
}

TEST(Play, OptionsWithoutActionPlayTheGame) {
    GameFolder game;
    game.write("game.ini", "[Definition]\nGSName=story\n");
    game.write("story.txt", "@LABEL LabelID=only\n");
    ASSERT_EQ(game.run("-gen -ini game.ini").status, 0);
    for (const char* arguments : {"-ini game.ini", "-ini game.ini -GEN", "-ini game.ini -dbg"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(game.run(arguments).status, 0);
    }
}

// A game that reloads as another game file: the program starts that game in
// a new engine and ends when it does.
TEST(Play, ReloadPlaysTheNamedGameToItsEnd) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=first\n");
    game.write("next.ini", "[Definition]\nGSName=next\nAPName=second\n");
    game.write("qvs_msg.txt", "@SYS SystemID=RELOADSRC,SystemData1=next\n@LABEL LabelID=never\n");
    game.write("next.txt", "@LABEL LabelID=second\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    ASSERT_EQ(game.run("-gen -ini next.ini").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    // The second game's label ran; the first game's line after the reload did not.
    const size_t reload = trace.find("UserData1=next");
    ASSERT_NE(reload, std::string::npos) << trace;
    EXPECT_NE(trace.find("[@LABEL][1]", reload), std::string::npos) << trace;
    EXPECT_EQ(trace.find("[@LABEL][2]"), std::string::npos) << trace;
    EXPECT_NE(trace.find("script nothing. finalize.", reload), std::string::npos) << trace;
}

// A save slot that names no game (a save file written elsewhere, or edited)
// loads into the game that runs, once, instead of restarting it for ever.
TEST(Play, ASlotWithoutAGameNameLoadsIntoThisGame) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=slots\n");
    game.write("qvs_msg.txt",
               "@VAR VarMode=DefStrage,$x=none\n"
               "@VAR VarMode=DefStrage,$y=none\n"
               "@SYS SystemID=LOAD,SystemData1=1\n"
               "@LABEL LabelID=never\n"
               "@SYS SystemID=FIN\n"
               "@LABEL LabelID=start\n"
               "@VAR VarMode=Set,$y=loaded\n"
               "@SYS SystemID=SAVE,SystemData1=1\n"
               "@SYS SystemID=FIN\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    ASSERT_TRUE(seedSlot1(game.path(), {{"$x", "41"}}));
    const RunResult r = game.run("", "timeout -s KILL 30");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_EQ(trace.find("reload file="), std::string::npos) << trace.substr(0, 4000);
    EXPECT_NE(trace.find("load success. label set=start"), std::string::npos);
    std::map<std::string, std::string> saved = savedSlot1(game.path(), {"$x", "$y"});
    EXPECT_EQ(saved["$x"], "41");
    EXPECT_EQ(saved["$y"], "loaded");
}

}  // namespace
