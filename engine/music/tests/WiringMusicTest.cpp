// Music statements of a compiled script reach the music manager: background
// music and sounds are heard, a restored screen plays its music again, a
// missing settings file leaves the game silent, and the end stops the music.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/sys/File.h"
#include "platform/tests/support/AudioFiles.h"

namespace {

using namespace audiotest;

class WiringMusicTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
        engine().setProgramFolder(music.path() + "/");
        ASSERT_TRUE(plat::fs::makeDirectory(music.file("Music")));
        sound("title.wav", 1000);
        sound("battle.wav", -1000);
        sound("door.wav", 100);
        sound("click.wav", 0);  // silent: only the tunes and the door are heard
        plat::headless::startAudioCapture();
    }
    void TearDown() override {
        plat::headless::stopAudioCapture();
        ScriptScreenTest::TearDown();
    }
    void sound(const std::string& name, int16_t value) {
        // 50 ms of one value at 44100 Hz, mono
        ASSERT_TRUE(writeFile(music.file("Music/" + name),
                              wavImage(44100, 1, 16, constant16(2205, 1, value))));
    }
    void settings() {
        ASSERT_TRUE(writeFile(music.file("qvs_music.ini"),
                              "[Definition]\nBGMMode=wave\n"
                              "[BGM]\nTitle=title.wav\nBattle=battle.wav\n"
                              "[SE]\nDoor=door.wav\n"
                              "[SysSE]\nclick=click.wav\n"));
    }
    // Runs text through the engine's own start, which prepares the music.
    bool startGame(const std::string& text) {
        auto root = compile(text);
        if (!root) return false;
        engine().setHandlers(std::make_unique<QVStatementHandlers>());
        engine().setScript(std::move(root));
        bool started = engine().start(frame->handle(), game->handle(), 0);
        pump();
        pump();
        return started;
    }
    // The loud values heard, in order, each run once.
    std::vector<int16_t> heardValues() const {
        std::vector<int16_t> out;
        for (auto& [v, n] : runs(left(plat::headless::capturedAudio())))
            if (v != 0 && (out.empty() || out.back() != v)) out.push_back(v);
        return out;
    }

    ScratchDir music;
};

TEST_F(WiringMusicTest, ScriptMusicPlaysAndARestoredScreenPlaysItsMusicAgain) {
    settings();
    ASSERT_TRUE(
        startGame("@MUSIC Type=BGM,Action=Start,Keyword=title\n"
                  "はじめ\n"
                  "@MUSIC Type=SE,Action=Start,Keyword=door\n"
                  "@FUNC Mode=Def,Name=fight,Option=RESTORE\n"
                  "{\n"
                  "@MUSIC Type=BGM,Action=Start,Keyword=battle\n"
                  "なか\n"
                  "}\n"
                  "@FUNC Mode=Call,Name=fight\n"
                  "あと\n"
                  "@MUSIC Type=BGM,Action=Stop,Keyword=title\n"
                  "おわり\n"));
    EXPECT_FALSE(trace.contains("music error occured. error:game_music.ini file nothing."));
    ASSERT_TRUE(engine().music().isReady());
    EXPECT_EQ(shownText(), "はじめ");
    EXPECT_EQ(engine().music().currentBgm(), "Title");
    advance(20);
    clickOn();
    EXPECT_EQ(shownText(), "なか");
    EXPECT_EQ(engine().music().currentBgm(), "Battle");
    // Inside a function the kept screen state keeps the music it found.
    EXPECT_EQ(engine().screenState().music, "title");
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().music().currentBgm(), "Title");
    clickOn();
    EXPECT_EQ(shownText(), "おわり");
    EXPECT_EQ(engine().music().currentBgm(), "");
    EXPECT_EQ(engine().screenState().music, "");
    advance(200);
    // title; the door over battle, which the function started right after it;
    // battle; title again once the function's screen was restored; then silence
    EXPECT_EQ(heardValues(), (std::vector<int16_t>{1000, -900, -1000, 1000}));
}

TEST_F(WiringMusicTest, TheEndOfTheGameStopsTheMusic) {
    settings();
    ASSERT_TRUE(startGame("@MUSIC Type=BGM,Action=Start,Keyword=battle\nおわり\n"));
    EXPECT_EQ(engine().music().currentBgm(), "Battle");
    advance(20);
    clickOn();
    EXPECT_FALSE(engine().isStarted());
    EXPECT_FALSE(engine().music().isReady());
    EXPECT_TRUE(trace.contains("QVGameMusic::shutdown start."));
    size_t before = plat::headless::capturedAudio().size();
    advance(200);
    auto after = left(plat::headless::capturedAudio());
    for (size_t i = before / 2; i < after.size(); ++i) ASSERT_EQ(after[i], 0) << i;
}

TEST_F(WiringMusicTest, WithoutSettingsTheGamePlaysOnSilently) {
    ASSERT_TRUE(startGame("@MUSIC Type=BGM,Action=Start,Keyword=title\nはじめ\n"));
    EXPECT_TRUE(trace.contains("music error occured. error:game_music.ini file nothing."));
    EXPECT_FALSE(engine().music().isReady());
    EXPECT_EQ(shownText(), "はじめ");
    EXPECT_EQ(engine().music().currentBgm(), "");
    // the statement still records the music of the screen
    EXPECT_EQ(engine().screenState().music, "title");
    advance(100);
    EXPECT_TRUE(heardValues().empty());
}

}  // namespace
