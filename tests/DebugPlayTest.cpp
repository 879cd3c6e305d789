// quavel playing a game compiled with "-dbg": the debugger starts with the
// game, and a reload replaces the engine with the debugger closed first.
#include <gtest/gtest.h>

#include <string>

#include "support/GameFolder.h"

namespace {

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DebugPlay, AGameCompiledWithDbgRunsUnderTheDebuggerToItsEnd) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=debugged\n");
    game.write("qvs_msg.txt",
               "@VAR VarMode=Def,$A=1\r\n"
               "@LABEL LabelID=only\r\n");
    ASSERT_EQ(game.run("-gen -dbg").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_NE(trace.find("debug window start. lines=2"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LabelId=only"), std::string::npos) << trace;
    EXPECT_NE(trace.find("script nothing. finalize."), std::string::npos) << trace;
}

TEST(DebugPlay, WithoutDbgNoDebuggerStarts) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    EXPECT_EQ(game.run("").status, 0);
    EXPECT_EQ(game.read("trace.txt").find("debug window start."), std::string::npos);
}

// The reload ends the first engine while its debugger is up; the second game
// starts a debugger of its own and the program ends cleanly with it.
TEST(DebugPlay, AReloadUnderTheDebuggerStartsTheNextGameWithItsOwn) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=first\n");
    game.write("next.ini", "[Definition]\nGSName=next\nAPName=second\n");
    game.write("qvs_msg.txt", "@SYS SystemID=RELOADSRC,SystemData1=next\n@LABEL LabelID=never\n");
    game.write("next.txt", "@LABEL LabelID=second\n@LABEL LabelID=third\n@LABEL LabelID=end\n");
    ASSERT_EQ(game.run("-gen -dbg").status, 0);
    ASSERT_EQ(game.run("-gen -dbg -ini next.ini").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_EQ(count(trace, "debug window start."), 2u) << trace;
    EXPECT_NE(trace.find("debug window start. lines=3"), std::string::npos) << trace;
    EXPECT_NE(trace.find("LabelId=second"), std::string::npos) << trace;
}

}  // namespace
