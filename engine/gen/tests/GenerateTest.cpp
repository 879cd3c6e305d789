// Generation writes a compiled game file that the engine loads back.
#include <gtest/gtest.h>

#include "engine/gen/QVGameGenerator.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVRestartInfo.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVIniFile.h"
#include "platform/sys/File.h"
#include "platform/ui/ModalLoop.h"
#include "script/QVGameParamRoot.h"

namespace {

// Generates into the fixture's folder and loads the file back through the engine, so the tests see
// what survives the round trip. The settings are filled with values that are easy to recognise in
// the loaded game.
class GenerateTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        // The restart info is one shared instance, so it is reset before and after each test to
        // keep state from passing between them.
        QVRestartInfo::instance() = QVRestartInfo();
        settings.gameId = "GID";
        settings.appName = "ゲーム";
        settings.author = "me";
        settings.netUrl = "http://list/";
        settings.maxLine = 2;
    }
    void TearDown() override {
        QVRestartInfo::instance() = QVRestartInfo();
        ScriptScreenTest::TearDown();
    }
    void writeFolder(const std::string& script, const std::string& ini) {
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("game.txt"), script));
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("quavel.ini"), ini));
        // Reloaded from the file just written, because the same definition object is then handed
        // to both generation and loading.
        ASSERT_TRUE(definition.load(files.file("quavel.ini").c_str(), ';'));
    }
    // Generation joins folder and file name by plain concatenation, so the separator at the end is
    // required. loadGame is given the path without it.
    std::string folder() const { return files.path() + "/"; }
    QVGenSettings settings;
};

// The ini spells "waitmilliunit" in lower case while generation asks for "WaitMilliUnit", so the
// 300 read back also shows that case does not matter in setting names.
TEST_F(GenerateTest, TheGeneratedFileLoadsWithTheSettingsAndTheKeySetting) {
    writeFolder("はじめ\r\nおわり\r\n",
                "[Definition]\nGSName=game\nwaitmilliunit=300\ngamedatakey=abc\n");
    std::string error;
    ASSERT_TRUE(
        QVGameEngine::generateGameFile(folder(), "game.txt", settings, &definition, error, true))
        << error;
    ASSERT_TRUE(plat::fs::isFile(files.file("game.dat")));
    ASSERT_TRUE(engine().loadGame(&definition, files.path()));
    EXPECT_EQ(engine().appId(), "GID");
    EXPECT_EQ(engine().title(), "ゲーム");
    EXPECT_EQ(engine().playerListUrl(), "http://list/");
    EXPECT_EQ(engine().waitUnit(), 300);
    EXPECT_EQ(QVGameWnd::messageLimits().lines, 2);
    std::string text;
    ASSERT_TRUE(engine().root()->getString(QVGameParamRoot::kScriptText, text));
    // The script was written with "\r\n" line ends; the stored text has only the "\n".
    EXPECT_EQ(text, "はじめ\nおわり\n");
}

// The result hands over the tree it wrote, with its identity and its
// statements; a script the checker refuses leaves neither.
TEST_F(GenerateTest, TheResultHoldsTheWrittenTreeOnlyWhenTheFileIsWritten) {
    writeFolder("はじめ\n@LABEL LabelID=a\nおわり\n", "[Definition]\nGSName=game\n");
    std::string error;
    QVGenResult written;
    ASSERT_TRUE(QVGameGenerator::generate(folder(), "game.txt", settings, &definition, error, false,
                                          &written))
        << error;
    ASSERT_TRUE(written.tree);
    std::string id;
    EXPECT_TRUE(written.tree->getString(QVGameParamRoot::kAppId, id));
    EXPECT_EQ(id, "GID");
    EXPECT_EQ(written.statements, 3) << "two messages and a label";

    // No label named "nowhere" exists in this script, so it loads but fails the check.
    writeFolder("@JUMP JumpID=nowhere\n", "[Definition]\nGSName=game\n");
    QVGenResult refused;
    EXPECT_FALSE(QVGameGenerator::generate(folder(), "game.txt", settings, &definition, error,
                                           false, &refused));
    EXPECT_FALSE(refused.tree);
    EXPECT_EQ(refused.statements, 0);
}

TEST_F(GenerateTest, WithoutDebuggingAndAZeroWaitUnitNeitherIsStored) {
    writeFolder("はじめ\n", "[Definition]\nGSName=game\nWaitMilliUnit=0\n");
    std::string error;
    ASSERT_TRUE(
        QVGameEngine::generateGameFile(folder(), "game.txt", settings, &definition, error, false))
        << error;
    ASSERT_TRUE(engine().loadGame(&definition, files.path()));
    EXPECT_FALSE(engine().root()->hasParam(QVGameParamRoot::kScriptText));
    EXPECT_FALSE(engine().root()->hasParam(QVGameParamRoot::kWaitUnit));
    // With nothing stored the engine uses 1000, so a WaitMilliUnit of 0 means the default and not
    // a unit of zero.
    EXPECT_EQ(engine().waitUnit(), 1000);
}

// A script of size bytes once its carriage returns are gone: a message, then
// comment lines; with crlf every line ends in a carriage return as well.
std::string scriptOfSize(size_t size, bool crlf) {
    std::string text = "はじめ\n";
    // One filler line is exactly 1000 bytes: "#", 998 letters and the line end.
    const std::string comment = "#" + std::string(998, 'x') + "\n";
    while (text.size() + comment.size() < size) text += comment;
    // The loop stops while text is still shorter than size, so 1 to 1000 bytes remain. size must
    // be larger than the first message line, or this unsigned subtraction wraps.
    const size_t rest = size - text.size();
    // Fills the remainder exactly: 142 bytes become "#", 140 letters and a line end. A single byte
    // has no room for "#" and a line end, so it becomes an empty line.
    text += rest >= 2 ? "#" + std::string(rest - 2, 'y') + "\n" : std::string(rest, '\n');
    if (!crlf) return text;
    std::string withCr;
    for (char c : text) {
        // Adds one byte per line on top of size, so the CRLF form of a text just under the limit
        // is over it on disk.
        if (c == '\n') withCr += '\r';
        withCr += c;
    }
    return withCr;
}

TEST_F(GenerateTest, TheScriptTextIsKeptOnlyBelowTwoMebibytes) {
    std::vector<std::string> boxes;
    // Answers message boxes in place of a user and records their text, so the size warning can be
    // checked without a box waiting for input.
    plat::ModalLoop::setAnswerHook([&](const plat::ModalRequest& r) -> std::optional<int32_t> {
        boxes.push_back(r.text);
        return 1;
    });
    // The sizes sit on both sides of the limit: kMaxDebugText itself is refused and one byte less
    // is kept.
    struct Case {
        size_t size;
        bool crlf;
        bool kept;
    } cases[] = {
        {QVGameGenerator::kMaxDebugText, false, false},
        {QVGameGenerator::kMaxDebugText + 1, false, false},
        {QVGameGenerator::kMaxDebugText - 1, false, true},
        // Over the limit only with its carriage returns, which are not kept.
        {QVGameGenerator::kMaxDebugText - 1, true, true},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const std::string script = scriptOfSize(c.size, c.crlf);
        writeFolder(script, "[Definition]\nGSName=game\n");
        std::string error;
        ASSERT_TRUE(QVGameEngine::generateGameFile(folder(), "game.txt", settings, &definition,
                                                   error, true))
            << error;
        ASSERT_TRUE(engine().loadGame(&definition, files.path())) << c.size;
        std::string text;
        const bool stored = engine().root()->getString(QVGameParamRoot::kScriptText, text);
        EXPECT_EQ(stored, c.kept) << c.size;
        if (c.kept) {
            EXPECT_EQ(text.size(), c.size);
            // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of about 2 MB
            // each.
            EXPECT_TRUE(text == scriptOfSize(c.size, false)) << "without carriage returns";
            EXPECT_TRUE(boxes.empty()) << c.size;
        } else {
            EXPECT_EQ(boxes,
                      (std::vector<std::string>{"warning! scrip file too bigger. (over 2MByte)\n"
                                                "not setup debuginfo."}))
                << c.size;
        }
        // The game itself is generated all the same.
        EXPECT_EQ(engine().appId(), "GID") << c.size;
        // Removed so that the next case cannot load the file this one left behind.
        ASSERT_TRUE(plat::fs::removeFile(files.file("game.dat")));
    }
    // The hook refers to the local boxes, so it has to be taken out before the test returns.
    plat::ModalLoop::setAnswerHook(nullptr);
}

// The two cases stop at different steps: the first names a script file that was not written and
// fails on loading, the second loads but jumps to an unknown label and fails the check.
TEST_F(GenerateTest, FailuresLeaveTheReasonAndNoFile) {
    struct Case {
        const char* script;
        const char* file;
    } cases[] = {
        {"はじめ\n", "missing.txt"},
        {"@JUMP JumpID=nowhere\n", "game.txt"},
    };
    for (const Case& c : cases) {
        writeFolder(c.script, "[Definition]\n");
        std::string error;
        EXPECT_FALSE(
            QVGameEngine::generateGameFile(folder(), c.file, settings, &definition, error, false))
            << c.script;
        EXPECT_FALSE(error.empty()) << c.script;
        EXPECT_FALSE(plat::fs::exists(files.file("game.dat"))) << c.script;
    }
}

}  // namespace
