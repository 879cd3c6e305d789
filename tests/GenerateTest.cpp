// quavel -gen on game folders written by the tests.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "script/QVGameParamRoot.h"
#include "script/QVStatement.h"
#include "support/CompiledGame.h"
#include "support/GameFolder.h"

namespace {

// Writes settings and a script into a fresh game folder, runs the real program there and judges it
// by exit status, standard error, the trace log and the files left behind. Successful output is
// read back through readCompiledGame, whose root node yields the settings as texts and numbers.
// Most tests share this small script, whose jump has a matching label, so that only the settings,
// the options or a deliberately faulty script decide the outcome. Input files must be written
// before the run that reads them.
const char* const kScript =
    "The first page.\n"
    "@LABEL LabelID=again\n"
    "The second page.\n"
    "@JUMP JumpID=again\n";

// Accepts exactly 14 digits beginning with "20"; the rest is not checked as a calendar date. The
// exact length also rules out a name left in front of the digits.
bool isTimeStamp(const std::string& text) {
    if (text.size() != 14) return false;
    for (char c : text) {
        // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return text.compare(0, 2, "20") == 0;
}

TEST(Generate, WritesTheCompiledGameWithTheDefinitionsSettings) {
    GameFolder game;
    game.write("quavel.ini",
               "[Definition]\nTrace=trace.txt\nAPName=demo\nAuthor=us\nNetURL=http://h/\n"
               "WaitMilliUnit=250\n[Message]\nMaxLine=6\nMsgAutoClosed=1\n");
    game.write("qvs_msg.txt", kScript);

    const RunResult r = game.run("-gen");
    EXPECT_EQ(r.status, 0) << r.errors;
    auto root = readCompiledGame(game.file("qvs_msg.dat"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getTypeId(), QVGameParamRoot::kType);
    // One child for each of the script's four lines: text, label, text, jump.
    EXPECT_EQ(root->children().size(), 4u);
    const std::string id = rootText(*root, QVGameParamRoot::kAppId);
    // With APName=demo the id is "demo" followed by the time stamp. This has to be an ASSERT:
    // substr(4) below throws if the id is shorter than four characters.
    ASSERT_EQ(id.substr(0, 4), "demo");
    EXPECT_TRUE(isTimeStamp(id.substr(4))) << id;
    EXPECT_EQ(rootText(*root, QVGameParamRoot::kAppName), "demo");
    EXPECT_EQ(rootText(*root, QVGameParamRoot::kAuthor), "us");
    EXPECT_EQ(rootText(*root, QVGameParamRoot::kNetUrl), "http://h/");
    EXPECT_EQ(rootNumber(*root, QVGameParamRoot::kMessageLines), 6);
    EXPECT_EQ(rootNumber(*root, QVGameParamRoot::kAutoClose), 1);
    EXPECT_EQ(rootNumber(*root, QVGameParamRoot::kWaitUnit), 250);
    EXPECT_NE(
        game.read("trace.txt").find("success end. path=" + game.path() + "/, name=qvs_msg.txt"),
        std::string::npos);
}

// The -app name replaces APName as the game's name, but unlike APName it is not put in front of
// the id, which is then the 14 digits alone.
TEST(Generate, AppOptionNamesTheGameAndLeavesTheIdTheTimeAlone) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nAPName=demo\n");
    game.write("qvs_msg.txt", kScript);
    const RunResult r = game.run("-gen -app other");
    ASSERT_EQ(r.status, 0) << r.errors;
    auto root = readCompiledGame(game.file("qvs_msg.dat"));
    ASSERT_TRUE(root);
    EXPECT_EQ(rootText(*root, QVGameParamRoot::kAppName), "other");
    EXPECT_TRUE(isTimeStamp(rootText(*root, QVGameParamRoot::kAppId)));
}

// Both ends of the range are allowed, so 10 stays 10. A value outside is not moved to the nearer
// end: 11 becomes 4, not 10.
TEST(Generate, MessageLinesOutsideFourToTenBecomeFour) {
    const struct {
        const char* setting;
        int lines;
    } cases[] = {{"11", 4}, {"3", 4}, {"10", 10}, {"4", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        GameFolder game;
        game.write("quavel.ini", std::string("[Message]\nMaxLine=") + c.setting + "\n");
        game.write("qvs_msg.txt", kScript);
        ASSERT_EQ(game.run("-gen").status, 0);
        auto root = readCompiledGame(game.file("qvs_msg.dat"));
        ASSERT_TRUE(root);
        EXPECT_EQ(rootNumber(*root, QVGameParamRoot::kMessageLines), c.lines);
    }
}

// The chosen name, without an extension, gives both the script's .txt and the output's .dat. An -f
// option beats GSName, and quotes keep a name with a blank together as one argument.
TEST(Generate, ScriptNamedByFileOptionOrSetting) {
    const struct {
        const char* name;
        const char* ini;
        const char* arguments;
        const char* script;
        const char* output;
    } cases[] = {
        {"setting", "[Definition]\nGSName=story\n", "-gen", "story.txt", "story.dat"},
        {"option over setting", "[Definition]\nGSName=story\n", "-gen -f alt", "alt.txt",
         "alt.dat"},
        {"quoted name with a blank", "", "-gen -f \"my game\"", "my game.txt", "my game.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.write("quavel.ini", c.ini);
        game.write(c.script, kScript);
        const RunResult r = game.run(c.arguments);
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(readCompiledGame(game.file(c.output)));
        // qvs_msg is the name used when nothing else is chosen, so a file of that name would mean
        // the choice was ignored.
        EXPECT_FALSE(game.exists("qvs_msg.dat"));
    }
}

TEST(Generate, GameDataKeySettingScramblesTheFile) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nGameDataKey=secret words\n");
    game.write("qvs_msg.txt", kScript);
    ASSERT_EQ(game.run("-gen").status, 0);
    // Reading without the key must fail; the same file opens once the key from the settings is
    // given.
    EXPECT_FALSE(readCompiledGame(game.file("qvs_msg.dat")));
    EXPECT_TRUE(readCompiledGame(game.file("qvs_msg.dat"), "secret words"));
}

// A null script means that no script file is written at all. In the second case the fault stands
// on the script's second line, so the message must carry Line(2).
TEST(Generate, ScriptFaultFailsWithItsTextAndWritesNothing) {
    const struct {
        const char* name;
        const char* script;
        const char* error;
    } cases[] = {
        {"missing label", "text\n@JUMP JumpID=nowhere\n", "label=nowhere"},
        {"unknown parameter", "text\n@LABEL label=a\n", "Line(2)"},
        {"no script file", nullptr, "qvs_msg.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
        if (c.script) game.write("qvs_msg.txt", c.script);
        const RunResult r = game.run("-gen");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.errors.find(c.error), std::string::npos) << r.errors;
        // This wording is for a folder with no compiled game yet; where an older one exists, the
        // program says that it is left as it was.
        EXPECT_NE(r.errors.find(game.file("qvs_msg.dat") + " was not written\n"), std::string::npos)
            << r.errors;
        EXPECT_FALSE(game.exists("qvs_msg.dat"));
        EXPECT_NE(game.read("trace.txt").find("failed. err="), std::string::npos);
    }
}

// The first run provides a good compiled game; the second, on a script with a missing label, must
// fail without changing a byte of it.
TEST(Generate, AFailedGenerationLeavesTheGameCompiledBeforeAndSaysSo) {
    GameFolder game;
    game.write("qvs_msg.txt", kScript);
    ASSERT_EQ(game.run("-gen").status, 0);
    const std::string before = game.read("qvs_msg.dat");
    game.write("qvs_msg.txt", "text\n@JUMP JumpID=nowhere\n");
    const RunResult r = game.run("-gen");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("label=nowhere"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(game.file("qvs_msg.dat") +
                            " is left as it was: the game plays as compiled before\n"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(game.read("qvs_msg.dat"), before);
}

TEST(Generate, RefusedCommandLineSaysInvalidOption) {
    // A repeated option, a word left over after the -f name, and -ar combined with further
    // arguments. The first two could have left a compiled game and the last an archive, so both
    // files are looked for below.
    for (const char* arguments : {"-gen -gen", "-gen -f a b", "-ar x -app y"}) {
        SCOPED_TRACE(arguments);
        GameFolder game;
        game.write("qvs_msg.txt", kScript);
        const RunResult r = game.run(arguments);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.errors.find("invalid option\n"), std::string::npos) << r.errors;
        EXPECT_FALSE(game.exists("qvs_msg.dat"));
        EXPECT_FALSE(game.exists("qvs_arc.dat"));
    }
}

TEST(Generate, SecondInstanceEndsWithoutWorking) {
    GameFolder game;
    game.write("qvs_msg.txt", kScript);
    // flock holds the program's instance lock while the program starts.
    const RunResult r = game.run("-gen", "flock -n qv-quavel.lock");
    // The refused instance reports failure, so a caller can tell that nothing was compiled.
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(game.exists("qvs_msg.dat"));
    // Once the holder is gone the program runs.
    EXPECT_EQ(game.run("-gen").status, 0);
    // flock does not delete its lock file, so this also shows that the held lock counts, not the
    // file's existence.
    EXPECT_TRUE(game.exists("qvs_msg.dat"));
}

// Given both options, the program compiles and ends with status 0.
TEST(Generate, GenWinsOverOpt) {
    GameFolder game;
    game.write("qvs_msg.txt", kScript);
    EXPECT_EQ(game.run("-gen -opt").status, 0);
    EXPECT_TRUE(game.exists("qvs_msg.dat"));
}

// The test puts no ifpng.spi in the folder. The failed load is only noted in the trace, and
// compiling goes on with the program's own plugin.
TEST(Generate, MissingPicturePluginFallsBackToOurs) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nSusiePlugin=ifpng.spi\n");
    game.write("qvs_msg.txt", kScript);
    const RunResult r = game.run("-gen");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(game.exists("qvs_msg.dat"));
    EXPECT_NE(game.read("trace.txt")
                  .find("picture plugin not loaded, using own. path=" + game.path() + "/ifpng.spi"),
              std::string::npos);
}

// The settings match those of the fallback test; only the false passed to GameFolder differs. With
// nothing to fall back on, the program stops before compiling and gives the same text on standard
// error and in the trace.
TEST(Generate, NoPicturePluginAtAllEndsStartUp) {
    GameFolder game(false);
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\nSusiePlugin=ifpng.spi\n");
    game.write("qvs_msg.txt", kScript);
    const RunResult r = game.run("-gen");
    EXPECT_NE(r.status, 0);
    const std::string text = "susie plugin not found. path=" + game.path() + "/ifpng.spi";
    EXPECT_NE(r.errors.find(text), std::string::npos) << r.errors;
    EXPECT_NE(game.read("trace.txt").find(text), std::string::npos);
    EXPECT_FALSE(game.exists("qvs_msg.dat"));
}

// No wrong.txt exists, so reading quavel.ini instead would fail. The lower-case section and key in
// other.ini also show that the case of these names does not matter.
TEST(Generate, IniOptionChoosesTheSettingsFile) {
    GameFolder game;
    game.write("quavel.ini", "[Definition]\nGSName=wrong\n");
    game.write("other.ini", "[definition]\ngsname=story\n");
    game.write("story.txt", kScript);
    const RunResult r = game.run("-gen -ini other.ini");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(game.exists("story.dat"));
}

}  // namespace
