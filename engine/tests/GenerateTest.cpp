// Generation writes a compiled game file that the engine loads back.
#include <gtest/gtest.h>

#include "engine/QVGameEngine.h"
#include "engine/QVRestartInfo.h"
#include "foundation/QVIniFile.h"
#include "platform/sys/File.h"
#include "script/QVGameParamRoot.h"
#include "support/ScriptScreenFixture.h"

namespace {

class GenerateTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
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
        ASSERT_TRUE(definition.load(files.file("quavel.ini").c_str(), ';'));
    }
    std::string folder() const { return files.path() + "/"; }
    QVGenSettings settings;
};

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
    EXPECT_EQ(text, "はじめ\nおわり\n");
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
    EXPECT_EQ(engine().waitUnit(), 1000);
}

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
