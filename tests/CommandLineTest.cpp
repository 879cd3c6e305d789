// The real quavel on a terminal: actions without a display, what they say,
// a second instance, signals, scripts saved as UTF-8 and a moved game folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kNoDisplay = "no display: set DISPLAY or run under a virtual display";

std::string utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

std::string sizeOf(const std::string& path) {
    return std::to_string(fs::file_size(path));
}

// Where CI machines run: no display at all, or a display driver that draws
// nowhere. An action must neither open it nor wait for a click there.
const char* const kNoScreens[] = {"-u DISPLAY -u WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen",
                                  "SDL_VIDEODRIVER=dummy"};

TEST(CommandLine, ActionsOnMachinesWithoutAScreenAnswerTheirBoxesAndEnd) {
    const struct {
        const char* name;
        const char* arguments;
        std::string says;
    } actions[] = {
        {"faulty script", "-gen", "jumpID. label not exist. label=nowhere"},
        {"empty folder", "-ar -f empty", utf8(u8"ファイルが１つもありません")},
    };
    for (const char* env : kNoScreens)
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(env) + " / " + a.name);
            GameFolder game;
            game.write("qvs_msg.txt", "@JUMP JumpID=nowhere\n");
            fs::create_directories(game.file("empty"));
            const RunResult r = game.run(a.arguments, inEnvironment(env));
            EXPECT_NE(r.status, 137) << "waited for a click nobody can give";
            EXPECT_NE(r.status, 0);
            EXPECT_NE(r.errors.find(a.says), std::string::npos) << r.errors;
            // Nothing but the failure: no display or sound noise.
            for (const char* noise : {"SDL", "XDG_RUNTIME_DIR", "failed init", "ALSA"})
                EXPECT_EQ(r.errors.find(noise), std::string::npos) << noise << " in " << r.errors;
            EXPECT_EQ(r.output, "");
        }
}

TEST(CommandLine, SuccessfulActionsSayInOneLineWhatTheyWrote) {
    for (const char* env : kNoScreens) {
        SCOPED_TRACE(env);
        GameFolder game;
        game.write("qvs_msg.txt", "@LABEL LabelID=top\nA page.\n@JUMP JumpID=top\n");
        RunResult r = game.run("-gen", inEnvironment(env));
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        EXPECT_EQ(r.output, game.file("qvs_msg.dat") + ": 3 statements, " +
                                sizeOf(game.file("qvs_msg.dat")) + " bytes\n");

        fs::create_directories(game.file("data"));
        game.write("data/a.bmp", "a");
        game.write("data/b.txt", "b");
        r = game.run("-ar -f data", inEnvironment(env));
        ASSERT_EQ(r.status, 0) << r.errors;
        // The archive's path as the folder was given.
        EXPECT_EQ(r.output, "data/qvs_arc.dat: 2 files, " + sizeOf(game.file("data/qvs_arc.dat")) +
                                " bytes\n");
    }
}

TEST(CommandLine, PlayingWithoutAScreenEndsAtOnceWithAClearMessage) {
    for (const char* env : kNoScreens) {
        SCOPED_TRACE(env);
        GameFolder game;
        game.write("qvs_msg.txt", "Wait here.\n");
        ASSERT_EQ(game.run("-gen").status, 0);
        const RunResult r = game.run("", inEnvironment(env));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, 137) << "played invisibly instead of ending";
        EXPECT_EQ(r.errors, kNoDisplay + "\n");
    }
}

TEST(CommandLine, ASecondInstanceSaysAnotherIsRunning) {
    GameFolder game;
    game.write("qvs_msg.txt", "Wait here.\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    // flock holds the instance lock while the second program runs.
    const std::string holder = "flock '" + game.lockFile() + "'";
    for (const char* arguments : {"-gen", "-ar", ""}) {
        SCOPED_TRACE(arguments);
        const RunResult r = game.run(arguments, holder);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.errors, "another quavel is running\n");
    }
}

TEST(CommandLine, ALockThatCannotBeTakenIsTold) {
    GameFolder game;
    game.write("qvs_msg.txt", "Wait here.\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    // The runtime folder holds the lock; this one does not exist.
    const std::string missing = game.file("missing");
    for (const char* arguments : {"-gen", ""}) {
        SCOPED_TRACE(arguments);
        const RunResult r = game.run(arguments, "XDG_RUNTIME_DIR='" + missing + "'");
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.errors, "cannot take the lock that lets one quavel run at a time (" + missing +
                                "/qv-quavel.lock)\n");
    }
}

// The close command ends a game with status 0; Ctrl+C and SIGTERM do the same.
TEST(CommandLine, InterruptAndTerminateEndAPlayingGameAsTheCloseCommandDoes) {
    for (const char* signal : {"TERM", "INT"}) {
        SCOPED_TRACE(signal);
        GameFolder game;
        game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
        game.write("qvs_msg.txt", "@LABEL LabelID=waiting\nWait here for a click.\n");
        ASSERT_EQ(game.run("-gen").status, 0);
        const RunResult r = game.playUntilThenSignal("[@MSG]", signal);
        EXPECT_EQ(r.status, 0) << "137: the signal was ignored; " << r.errors;
        EXPECT_EQ(r.errors, "");
        EXPECT_NE(game.read("trace.txt").find("[@MSG]"), std::string::npos);
    }
}

// Without a display nobody drives a virtual clock: a waiting game keeps real
// time instead of racing through its waits at full speed.
TEST(CommandLine, AGameWithoutADisplayWaitsInRealTime) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nWaitMilliUnit=1000\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=before\n@WAIT Wait=600\n@LABEL LabelID=after\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    // The trace names each statement as it runs, by its line.
    const RunResult r = game.playUntilThenSignal("[@WAIT][2]", "TERM");
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string trace = game.read("trace.txt");
    EXPECT_NE(trace.find("[@WAIT][2]"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("[@LABEL][3]"), std::string::npos) << "ten minutes passed at once";
}

TEST(CommandLine, ScriptsThatReadAsUtf8AreCompiledWithAWarningNamingTheLine) {
    const struct {
        const char* name;
        std::string script;
        int line;  // 0: no warning
    } cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF@LABEL LabelID=a\nText.\n", 1},
        {"UTF-8 text on line 3", "@LABEL LabelID=a\nText.\n" + utf8(u8"こんにちは\n"), 3},
        {"UTF-8 that also reads as cp932", "@LABEL LabelID=a\n" + utf8(u8"あい\n"), 2},
        {"cp932 text", "@LABEL LabelID=a\n\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\n", 0},
        {"half-width katakana", "@LABEL LabelID=a\n\xB1\xB2\xB3\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.write("qvs_msg.txt", c.script);
        const RunResult r = game.run("-gen");
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(game.exists("qvs_msg.dat"));
        if (c.line == 0) {
            EXPECT_EQ(r.errors, "");
        } else {
            EXPECT_NE(r.errors.find("qvs_msg.txt line " + std::to_string(c.line) + " "),
                      std::string::npos)
                << r.errors;
            EXPECT_NE(r.errors.find("UTF-8"), std::string::npos) << r.errors;
        }
    }
}

// The assembled game folder runs wherever it is copied: its binaries find
// each other through $ORIGIN alone.
TEST(CommandLine, AGameFolderCopiedAnywhereRuns) {
    GameFolder built;
    char pattern[] = "/tmp/qv-moved-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string moved = pattern;
    for (const char* name : {"quavel", "libqvplatform.so", "qvp_picture.so"}) {
        SCOPED_TRACE(name);
        fs::copy_file(built.file(name), moved + "/" + name);
        const std::string runPath = moved + "/runpath.out";
        const std::string command =
            "readelf -d '" + moved + "/" + name + "' | grep -E 'RUNPATH|RPATH' >'" + runPath + "'";
        (void)std::system(command.c_str());
        std::ifstream in(runPath);
        const std::string found((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        fs::remove(runPath);
        if (found.empty()) continue;  // no run path at all is fine too
        EXPECT_NE(found.find("[$ORIGIN]"), std::string::npos) << found;
        EXPECT_EQ(found.find(QV_TEST_BINARY_DIR), std::string::npos) << found;
    }
    // The copy's platform library is the one loaded.
    const std::string ldd = "cd '" + moved + "' && ldd ./quavel | grep -E '=> " + moved +
                            "/(\\./)?libqvplatform.so' >/dev/null";
    EXPECT_EQ(std::system(ldd.c_str()), 0);
    std::FILE* script = std::fopen((moved + "/qvs_msg.txt").c_str(), "wb");
    ASSERT_NE(script, nullptr);
    std::fputs("A page.\n", script);
    std::fclose(script);
    const std::string gen = "cd '" + moved + "' && XDG_RUNTIME_DIR='" + moved +
                            "' ./quavel -gen >/dev/null 2>&1";
    EXPECT_EQ(std::system(gen.c_str()), 0);
    EXPECT_TRUE(fs::exists(moved + "/qvs_msg.dat"));
    if (!::testing::Test::HasFailure()) fs::remove_all(moved);
}

}  // namespace
