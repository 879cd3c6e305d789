// The audio control as games use it: loaded by a control statement of a
// compiled script in the headless game screen, driven by further control
// statements and by data statements that edit its command tree.
#include <gtest/gtest.h>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/sys/Clock.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/ui/WindowApi.h"
#include "plugins/audio/QVAudioCtrl.h"
#include "plugins/audio/tests/support/AudioFixture.h"
#include "plugins/audio/tests/support/StreamFixture.h"

namespace {

constexpr size_t kSecond = StreamTest::kRate;

class AudioScriptTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        ASSERT_TRUE(scratch.ok());
        createScreen();
        // qvp_audio.so and the XML node library are built into the game folder.
        engine().sources().setFolder(std::string(QV_TEST_BINARY_DIR) + "/game");
        plat::headless::startAudioCapture();
        started = plat::Clock::now();
    }
    void TearDown() override {
        driver.watched.clear();
        plat::headless::stopAudioCapture();
        ScriptScreenTest::TearDown();
    }
    std::string wav(const std::string& name, const std::vector<int16_t>& samples) {
        EXPECT_TRUE(writeBytes(scratch.path(name),
                               audiotest::wavImage(kSecond, 1, 16, audiotest::pcm16(samples))));
        return scratch.relative(name);
    }
    // The control the plug-in made; its channels are watched from then on.
    QVAudioCtrl* control(int32_t id) {
        auto* c = static_cast<QVAudioCtrl*>(engine().ctrlHost().findControl(id));
        if (c && driver.watched.empty()) driver.watch(*c);
        return c;
    }
    size_t now() const { return StreamTest::frameAt(plat::Clock::now() - started); }

    ProgramScratch scratch;
    StreamDriver driver;
    uint32_t started = 0;
};

TEST_F(AudioScriptTest, ControlStatementsStreamMusicAndPlayEffectsWhileTheScriptRunsOn) {
    const std::vector<int16_t> music = track(kSecond, 10);
    const std::vector<int16_t> bell(2205, 3000);
    const std::string m = wav("m.wav", music);
    const std::string e = wav("bell.wav", bell);
    ASSERT_TRUE(run("@CUSTOM Action=Startup,DLLName=qvp_audio.so,X=0,Y=0,CX=1,CY=1,ResID=1201,"
                    "Varlist=0;" + m + ";NULL;7;" + e + "\n"
                    "@CUSTOM Action=Update,ResID=1201,Varlist=1;0;1\n"
                    "@CUSTOM Action=Update,ResID=1201,Varlist=2;0\n"
                    "あと\n"));
    // Nothing the control does makes the script wait.
    EXPECT_EQ(shownText(), "あと");
    QVAudioCtrl* c = control(1201);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(plat::isWindowVisible(c->handle()));
    EXPECT_EQ(c->channel(0)->state(), QVStreamChannel::Playing);
    EXPECT_FALSE(c->channel(0)->isLooping());
    const size_t from = now();
    driver.play(3000);
    const std::vector<int16_t> h = heardLeft();
    std::vector<int16_t> want = music;
    for (size_t i = 0; i < bell.size(); ++i) want[i] = static_cast<int16_t>(want[i] + bell[i]);
    EXPECT_EQ(slice(h, from, music.size()), want);
    EXPECT_EQ(audibleIn(h, from + music.size(), StreamTest::frameAt(1900)), 0u);
    // Played once, ended, and ready again.
    EXPECT_EQ(c->channel(0)->state(), QVStreamChannel::Ready);
}

TEST_F(AudioScriptTest, DataStatementsOnTheCommandTreeDriveTheBoundControl) {
    const std::string m = wav("loop.wav", track(3 * kSecond, 10));
    std::string se;
    for (int i = 0; i < 7; ++i) se += "<Channel><ResId></ResId></Channel>";
    ASSERT_TRUE(run(
        "@VAR VarMode=DataHandle,$t=0\n"
        "@VAR VarMode=DataHandle,$cmd=0\n"
        "@VAR VarMode=Def,$play=BGMPlay\n"
        "@VAR VarMode=Def,$stop=BGMStop\n"
        "@VAR VarMode=Def,$zero=0\n"
        "@DATA Mode=Create,Handle=$t,DllName=qvp_xmlnode.dll,SrcName=<audio><Command>"
        "<Mode>BGMFileSet</Mode><Channel>ALL</Channel></Command><BGM><Channel><ResId>" + m +
        "</ResId><PlayStyle>LOOP</PlayStyle></Channel><Channel><ResId></ResId></Channel>"
        "<Channel><ResId></ResId></Channel></BGM><SE>" + se + "</SE></audio>\n"
        "@DATA Mode=Ref,Handle=$cmd,SrcHandle=$t,Path=audio/Command\n"
        "@CUSTOM Action=Startup,DLLName=qvp_audio.so,X=0,Y=0,CX=1,CY=1,ResID=1201,Varlist=$cmd\n"
        "@VAR VarMode=Def,$after=none\n"
        "@DATA Mode=Get,Handle=$t,Path=audio/Command/Mode,Var=$after\n"
        "@DATA Mode=Set,Handle=$t,Path=audio/Command/Channel,Data=$zero,Update=0\n"
        "@DATA Mode=Set,Handle=$t,Path=audio/Command/Mode,Data=$play\n"
        "いち\n"
        "@DATA Mode=Set,Handle=$t,Path=audio/Command/Mode,Data=$stop\n"
        "に\n"));
    EXPECT_EQ(shownText(), "いち");
    // Bound on the hand-over, the file set ran and Mode was reset.
    EXPECT_EQ(value("$after"), "None");
    QVAudioCtrl* c = control(1201);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->isBound());
    EXPECT_EQ(c->channel(0)->state(), QVStreamChannel::Playing);
    EXPECT_TRUE(c->channel(0)->isLooping());
    EXPECT_EQ(c->channel(1)->state(), QVStreamChannel::Closed);
    const size_t from = now();
    driver.play(4000);
    EXPECT_EQ(audibleIn(heardLeft(), from, StreamTest::frameAt(3990)), StreamTest::frameAt(3990));
    clickOn();
    EXPECT_EQ(shownText(), "に");
    EXPECT_NE(c->channel(0)->state(), QVStreamChannel::Playing);
}

}  // namespace
