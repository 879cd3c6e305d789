// The media player: devices by kind, the completion notice posted to a
// window, playing again from the start, stopping, and files it cannot open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "platform/audio/MediaPlayer.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/tests/support/UiFixture.h"

namespace plat {
namespace {

using namespace audiotest;

class AudioMediaPlayerTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = top("w", {0, 0, 10, 10});
        headless::startAudioCapture();
    }
    void TearDown() override {
        headless::stopAudioCapture();
        UiTest::TearDown();
    }

    std::vector<test::LoggedMessage> notices() const {
        std::vector<test::LoggedMessage> out;
        for (const test::LoggedMessage& m : log)
            if (m.msg == MM_MCINOTIFY) out.push_back(m);
        return out;
    }

    static bool haveSoundFont() {
        return fs::isFile("/usr/share/sounds/sf2/default-GM.sf2") ||
               fs::isFile("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    }

    ScratchDir dir;
    test::RecordingWindow* window = nullptr;
};

TEST_F(AudioMediaPlayerTest, WaveMusicEndsWithOneNoticeAndPlaysAgainFromTheStart) {
    const std::string path = dir.file("tune.wav");
    ASSERT_TRUE(writeFile(path, wavImage(44100, 2, 16, constant16(2205, 2, 1500))));
    MediaPlayer player;
    ASSERT_TRUE(player.open(path, MediaKind::WaveAudio));
    ASSERT_NE(player.deviceId(), 0u);
    ASSERT_TRUE(player.play(window->handle()));
    advance(40);
    pump();
    EXPECT_TRUE(notices().empty());  // 50 ms of music: not done yet
    advance(20);
    pump();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0].wp, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(static_cast<uint32_t>(notices()[0].lp), player.deviceId());
    EXPECT_FALSE(player.isPlaying());

    ASSERT_TRUE(player.seekToStart());
    ASSERT_TRUE(player.play(window->handle()));
    advance(100);
    pump();
    EXPECT_EQ(notices().size(), 2u);
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1500}, size_t{2205}));
    EXPECT_EQ(r[1].first, 0);
    EXPECT_EQ(r[2], std::make_pair(int16_t{1500}, size_t{2205}));
}

TEST_F(AudioMediaPlayerTest, StopSeekAndCloseCancelTheNotice) {
    const std::string path = dir.file("tune.wav");
    ASSERT_TRUE(writeFile(path, wavImage(22050, 1, 16, constant16(2205, 1, 800))));
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        MediaPlayer player;
        ASSERT_TRUE(player.open(path, MediaKind::ByExtension));
        ASSERT_TRUE(player.play(window->handle()));
        advance(30);
        EXPECT_TRUE(player.isPlaying());
        if (how == 0) player.stop();
        if (how == 1) player.seekToStart();
        if (how == 2) player.close();
        EXPECT_FALSE(player.isPlaying());
        advance(300);
        pump();
        EXPECT_TRUE(notices().empty());
    }
    // Stopped and played again, it goes on from where it was: 100 ms in all.
    headless::startAudioCapture();
    MediaPlayer player;
    ASSERT_TRUE(player.open(path, MediaKind::WaveAudio));
    player.play(0);
    advance(30);
    player.stop();
    advance(30);
    player.play(window->handle());
    advance(200);
    pump();
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_NEAR(static_cast<double>(audible(left(headless::capturedAudio()))), 4410.0, 2.0);
}

TEST_F(AudioMediaPlayerTest, FilesThatCannotOpenGiveAnErrorAndNoDevice) {
    ASSERT_TRUE(writeFile(dir.file("tune.wav"), wavImage(44100, 1, 16, constant16(100, 1, 5))));
    ASSERT_TRUE(writeFile(dir.file("tune.mid"), midiNote(480)));
    ASSERT_TRUE(writeFile(dir.file("junk.mid"), "MThd but nothing more"));
    ASSERT_TRUE(writeFile(dir.file("junk.mp3"), std::string(4096, '\0')));
    ASSERT_TRUE(writeFile(dir.file("tune.ogg"), "OggS"));
    struct Case {
        const char* file;
        MediaKind kind;
    };
    const Case cases[] = {
        {"missing.wav", MediaKind::WaveAudio}, {"tune.wav", MediaKind::Sequencer},
        {"tune.mid", MediaKind::WaveAudio},    {"junk.mid", MediaKind::ByExtension},
        {"junk.mp3", MediaKind::ByExtension},  {"tune.ogg", MediaKind::ByExtension},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MediaPlayer player;
        EXPECT_FALSE(player.open(dir.file(c.file), c.kind));
        EXPECT_EQ(player.deviceId(), 0u);
        EXPECT_FALSE(player.errorText().empty());
        EXPECT_FALSE(player.play(window->handle()));
    }
}

TEST_F(AudioMediaPlayerTest, MidiPlaysThroughTheSynthesiserWithOneSequencer) {
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont";
    const std::string path = dir.file("tune.mid");
    ASSERT_TRUE(writeFile(path, midiNote(240)));  // 250 ms
    MediaPlayer player;
    ASSERT_TRUE(player.open(path, MediaKind::Sequencer)) << player.errorText();
    MediaPlayer second;
    EXPECT_FALSE(second.open(path, MediaKind::ByExtension));
    EXPECT_FALSE(second.errorText().empty());

    ASSERT_TRUE(player.play(window->handle()));
    advance(200);
    pump();
    EXPECT_TRUE(notices().empty());
    advance(100);
    pump();
    ASSERT_EQ(notices().size(), 1u);  // with the last event, not when the sound has died away
    EXPECT_EQ(static_cast<uint32_t>(notices()[0].lp), player.deviceId());
    auto l = left(headless::capturedAudio());
    EXPECT_GT(audible(l, 0, 8820), 4000u);  // the note sounds at once

    // From the start again: the note sounds again and ends with a second notice.
    ASSERT_TRUE(player.seekToStart());
    advance(3000);  // the first note dies away
    headless::startAudioCapture();
    ASSERT_TRUE(player.play(window->handle()));
    advance(300);
    pump();
    EXPECT_EQ(notices().size(), 2u);
    EXPECT_GT(audible(left(headless::capturedAudio()), 0, 8820), 4000u);

    // Once closed, the sequencer is free again.
    player.close();
    EXPECT_TRUE(second.open(path, MediaKind::ByExtension)) << second.errorText();
}

// The synthesiser's library can load and render with a team of threads, one
// a core, that spin between blocks: music would keep every core busy.
TEST_F(AudioMediaPlayerTest, MidiLoadsAndRendersWithoutThreadsOfItsOwn) {
    if (!haveSoundFont()) GTEST_SKIP() << "no General MIDI soundfont";
    auto threads = [] {
        using std::filesystem::directory_iterator;
        return std::distance(directory_iterator("/proc/self/task"), directory_iterator());
    };
    const std::string path = dir.file("tune.mid");
    ASSERT_TRUE(writeFile(path, midiNote(240)));
    pump();  // the first pump starts the layer's own socket thread
    const auto before = threads();
    MediaPlayer player;
    ASSERT_TRUE(player.open(path, MediaKind::Sequencer)) << player.errorText();
    ASSERT_TRUE(player.play(window->handle()));
    advance(300);
    pump();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_GT(audible(left(headless::capturedAudio()), 0, 8820), 4000u);
    EXPECT_EQ(threads(), before);
}

TEST_F(AudioMediaPlayerTest, Mp3MadeFromAWaveFilePlaysToTheEnd) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lame";
    std::vector<int16_t> tone;
    for (int i = 0; i < 22050; ++i)
        tone.push_back(static_cast<int16_t>((i / 50) % 2 ? 8000 : -8000));
    ASSERT_TRUE(writeFile(dir.file("tone.wav"), wavImage(44100, 1, 16, pcm16(tone))));
    const std::string command =
        "lame --quiet -b 128 '" + dir.file("tone.wav") + "' '" + dir.file("tone.mp3") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    MediaPlayer player;
    ASSERT_TRUE(player.open(dir.file("tone.mp3"), MediaKind::ByExtension)) << player.errorText();
    ASSERT_TRUE(player.play(window->handle()));
    advance(300);
    pump();
    EXPECT_TRUE(notices().empty());
    advance(700);
    pump();
    EXPECT_EQ(notices().size(), 1u);
    auto l = left(headless::capturedAudio());
    EXPECT_GT(audible(l, 2205, 19845), 15000u);
    EXPECT_EQ(audible(l, 26460), 0u);  // nothing after the end (with the decoder's padding)
}

}  // namespace
}  // namespace plat
