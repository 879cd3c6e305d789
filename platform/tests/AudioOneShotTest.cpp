// One-shot sounds: from memory and from files, a new sound cutting off the
// old, stopping, and broken WAV images refused or cut to what is there.
#include <gtest/gtest.h>

#include "platform/audio/OneShotSound.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/tests/support/UiFixture.h"

namespace plat {
namespace {

using namespace audiotest;

class AudioOneShotTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        headless::startAudioCapture();
    }
    void TearDown() override {
        OneShotSound::stop();
        headless::stopAudioCapture();
        UiTest::TearDown();
    }
};

TEST_F(AudioOneShotTest, ANewSoundCutsOffTheOneBefore) {
    const std::string first = wavImage(44100, 1, 16, constant16(44100, 1, 1000));
    const std::string second = wavImage(44100, 2, 16, constant16(882, 2, -2000));
    ASSERT_TRUE(OneShotSound::playMemory(first.data(), first.size()));
    advance(50);
    ASSERT_TRUE(OneShotSound::playMemory(second.data(), second.size()));
    EXPECT_TRUE(OneShotSound::isPlaying());
    advance(50);
    EXPECT_FALSE(OneShotSound::isPlaying());
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1000}, size_t{2205}));
    EXPECT_EQ(r[1], std::make_pair(int16_t{-2000}, size_t{882}));
    EXPECT_EQ(r[2].first, 0);
}

TEST_F(AudioOneShotTest, StopCutsOffAPlayingSound) {
    ScratchDir dir;
    ASSERT_TRUE(writeFile(dir.file("long.wav"), wavImage(22050, 1, 8, std::string(22050, '\xA0'))));
    ASSERT_TRUE(OneShotSound::playFile(dir.file("long.wav")));
    advance(20);
    OneShotSound::stop();
    EXPECT_FALSE(OneShotSound::isPlaying());
    advance(100);
    auto l = left(headless::capturedAudio());
    EXPECT_EQ(audible(l), 882u);
    EXPECT_EQ(l[0], (0xA0 - 128) * 256);
}

TEST_F(AudioOneShotTest, BrokenImagesAreRefusedAndCutTheSoundBefore) {
    const std::string good = wavImage(44100, 1, 16, constant16(4410, 1, 700));
    std::string noData = good.substr(0, 36);
    std::string shortFmt = good;
    shortFmt[16] = 12;  // fmt chunk of 12 bytes
    const std::string cases[] = {
        "",
        "RIFF",
        good.substr(0, 11),
        "RIFX" + good.substr(4),
        noData,
        shortFmt,
        wavImage(44100, 1, 16, constant16(100, 1, 1), 2),  // not PCM
        wavImage(44100, 1, 24, std::string(300, '\x01')),  // 24-bit
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.size());
        ASSERT_TRUE(OneShotSound::playMemory(good.data(), good.size()));
        EXPECT_FALSE(OneShotSound::playMemory(bad.data(), bad.size()));
        EXPECT_FALSE(OneShotSound::isPlaying());
    }
    EXPECT_FALSE(OneShotSound::playMemory(nullptr, 10));
    EXPECT_FALSE(OneShotSound::playFile("/no/such/sound.wav"));
}

TEST_F(AudioOneShotTest, DataChunkClaimingMoreThanThereIsPlaysWhatIsThere) {
    const std::string lying = wavImage(44100, 1, 16, constant16(441, 1, 321), 1, 0x7FFFFFF0);
    ASSERT_TRUE(OneShotSound::playMemory(lying.data(), lying.size()));
    advance(100);
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{321}, size_t{441}));
}

TEST_F(AudioOneShotTest, ChunksBeforeTheDataAreSkippedWithTheirPadding) {
    // "fmt " and "data" of a plain image, with an odd-sized chunk (and its pad
    // byte) between them and a larger format chunk than usual.
    const std::string plain = wavImage(44100, 1, 16, constant16(441, 1, 555));
    std::string image = plain.substr(0, 12) + "fmt ";
    put32(image, 18);
    image += plain.substr(20, 16) + std::string(2, '\0');
    image += "LIST";
    put32(image, 3);
    image += std::string("abc\0", 4);
    image += plain.substr(36);
    image.replace(4, 4, std::string(4, '\0'));
    std::string size;
    put32(size, static_cast<uint32_t>(image.size() - 8));
    image.replace(4, 4, size);
    ASSERT_TRUE(OneShotSound::playMemory(image.data(), image.size()));
    advance(20);
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{555}, size_t{441}));
}

TEST_F(AudioOneShotTest, TheMemoryIsCopied) {
    std::string image = wavImage(44100, 1, 16, constant16(882, 1, 900));
    ASSERT_TRUE(OneShotSound::playMemory(image.data(), image.size()));
    std::fill(image.begin(), image.end(), '\0');
    image.clear();
    image.shrink_to_fit();
    advance(30);
    EXPECT_EQ(runs(left(headless::capturedAudio()))[0], std::make_pair(int16_t{900}, size_t{882}));
}

}  // namespace
}  // namespace plat
