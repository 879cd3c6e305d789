// A streamed channel on the headless output: what is heard, when the end of
// a track is told, and how plays, stops and closes follow one another.
#include <gtest/gtest.h>

#include "platform/sys/Clock.h"
#include "platform/tests/support/AudioFiles.h"
#include "plugins/audio/QVStreamChannel.h"
#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/decoder/QVOggDecoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"
#include "plugins/audio/tests/support/StreamFixture.h"

namespace {

constexpr size_t kHalf = 2 * StreamTest::kRate;  // frames in half the buffer

class StreamChannelTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        channel = std::make_unique<QVStreamChannel>();
        ASSERT_TRUE(channel->init(owner->handle()));
        watch(channel.get());
    }
    void TearDown() override {
        channel.reset();
        StreamTest::TearDown();
    }
    // Settles the worker's prefill so the play starts with the clock where it is.
    bool openAndPlay(const std::string& file, bool loop) {
        if (!channel->open(file.c_str())) return false;
        settle();
        return channel->play(loop);
    }
    size_t now() const { return frameAt(plat::Clock::now() - started); }

    std::unique_ptr<QVStreamChannel> channel;
};

TEST_F(StreamChannelTest, ALoopingTrackWrapsToItsBeginningWithoutAGap) {
    // Ends inside the first half (so the prefill is redone for the loop),
    // inside the second, exactly at the buffer's end, and in a later pass.
    for (size_t frames : {kRate, 3 * kRate, 4 * kRate, 5 * kRate + 123}) {
        SCOPED_TRACE(frames);
        const std::vector<int16_t> t = track(frames);
        const std::string file = wav("loop.wav", t);
        const size_t from = now();
        ASSERT_TRUE(openAndPlay(file, true));
        play(11000);
        EXPECT_EQ(slice(heard(), from, frameAt(10900)), repeated(t, frameAt(10900)));
        EXPECT_TRUE(owner->notices.empty());
        EXPECT_EQ(channel->state(), QVStreamChannel::Playing);
        channel->stop();
        play(20);
    }
}

TEST_F(StreamChannelTest, ATrackPlayedOnceIsHeardToItsLastSampleThenTheEndIsToldOnce) {
    struct Case {
        size_t frames;
        uint32_t endMs;  // when the cursor has left the half with the tail
    };
    // Tails in the first half, at a half's end, in the second half, at the
    // buffer's end and after one wrap.
    const Case cases[] = {{kRate, 2000}, {2 * kRate, 2000}, {3 * kRate + 7, 4000},
                          {4 * kRate, 4000}, {5 * kRate, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        owner->notices.clear();
        const std::vector<int16_t> t = track(c.frames);
        const std::string file = wav("once.wav", t);
        const uint32_t begin = plat::Clock::now();
        const size_t from = now();
        ASSERT_TRUE(openAndPlay(file, false));
        play(c.endMs + 3000);
        const std::vector<int16_t> h = heard();
        EXPECT_EQ(slice(h, from, c.frames), t);
        EXPECT_EQ(audibleIn(h, from + c.frames, frameAt(c.endMs + 3000) - c.frames), 0u);
        ASSERT_EQ(owner->notices.size(), 1u);
        EXPECT_EQ(owner->notices[0].channel, channel.get());
        EXPECT_NEAR(static_cast<double>(owner->notices[0].at - begin), c.endMs, 10.0);
        // Stopped by its owner, rewound, and ready for the next play.
        EXPECT_EQ(channel->state(), QVStreamChannel::Ready);
    }
}

TEST_F(StreamChannelTest, EightBitTracksEndInSilenceNotInAFullScaleStep) {
    std::vector<uint8_t> samples(kRate / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(0x90 + i % 32);
    const size_t from = now();
    ASSERT_TRUE(openAndPlay(wav8("eight.wav", samples), false));
    play(2500);
    const std::vector<int16_t> h = heard();
    EXPECT_EQ(audibleIn(h, from, samples.size()), samples.size());
    EXPECT_EQ(audibleIn(h, from + samples.size(), frameAt(2400) - samples.size()), 0u);
    EXPECT_EQ(owner->notices.size(), 1u);
}

TEST_F(StreamChannelTest, PlayAfterStopStartsAtOnceFromTheBeginning) {
    const std::vector<int16_t> t = track(6 * kRate);
    ASSERT_TRUE(openAndPlay(wav("long.wav", t), false));
    play(1500);
    // Stopped in the middle and played again in the same moment, then once
    // more after a while: each play begins with the track's first sample.
    for (uint32_t pause : {0u, 700u}) {
        SCOPED_TRACE(pause);
        EXPECT_FALSE(channel->stop());
        play(pause);
        const size_t from = now();
        ASSERT_TRUE(channel->play(false));
        EXPECT_EQ(channel->state(), QVStreamChannel::Playing);
        play(2600);
        EXPECT_EQ(slice(heard(), from, frameAt(2500)), slice(t, 0, frameAt(2500)));
    }
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(StreamChannelTest, AnEndNoticeOfAStoppedPlayDoesNotStopTheNextPlay) {
    owner->stopsEnded = true;
    const std::vector<int16_t> t = track(kRate);
    ASSERT_TRUE(openAndPlay(wav("short.wav", t), false));
    // The end is told at 2 s; the script stops and plays again before the
    // notice is handled.
    for (int i = 0; i < 201; ++i) {
        settle();
        plat::Clock::advance(10);
    }
    settle();
    EXPECT_TRUE(owner->notices.empty());
    channel->stop();
    const size_t from = now();
    ASSERT_TRUE(channel->play(false));
    play(10);
    ASSERT_EQ(owner->notices.size(), 1u);
    EXPECT_EQ(channel->state(), QVStreamChannel::Playing);
    play(1500);
    EXPECT_EQ(slice(heard(), from, kRate), t);
    // Its own end comes 2 s after this play began, and stops it.
    play(600);
    EXPECT_EQ(owner->notices.size(), 2u);
    EXPECT_EQ(channel->state(), QVStreamChannel::Ready);
}

TEST_F(StreamChannelTest, AHeaderThatLiesAboutItsByteRateIsNotTrusted) {
    // The byte rate says 1 and the data chunk claims far more than the file
    // holds: the buffer is still four seconds and the track ends where it does.
    const std::vector<int16_t> t = track(3 * kRate);
    std::string image = audiotest::wavImage(kRate, 1, 16, audiotest::pcm16(t), 1, 0x7FFFFFF0);
    image[28] = 1;
    image[29] = image[30] = image[31] = 0;
    ASSERT_TRUE(writeBytes(path("liar.wav"), image));
    const size_t from = now();
    ASSERT_TRUE(openAndPlay(path("liar.wav"), false));
    EXPECT_EQ(channel->format().avgBytesPerSec, 2 * kRate);
    play(5000);
    EXPECT_EQ(slice(heard(), from, t.size()), t);
    EXPECT_EQ(audibleIn(heard(), from + t.size(), frameAt(1900)), 0u);
    EXPECT_EQ(owner->notices.size(), 1u);
}

TEST_F(StreamChannelTest, OpeningIsRefusedWhilePlayingAndReplacesAStoppedStream) {
    const std::vector<int16_t> first = track(3 * kRate, 1);
    const std::vector<int16_t> second = track(3 * kRate, 20000);
    ASSERT_TRUE(openAndPlay(wav("first.wav", first), true));
    play(100);
    EXPECT_FALSE(channel->open(wav("second.wav", second).c_str()));
    EXPECT_EQ(channel->state(), QVStreamChannel::Playing);
    channel->stop();
    ASSERT_TRUE(channel->open(path("second.wav").c_str()));
    settle();
    EXPECT_EQ(channel->state(), QVStreamChannel::Ready);
    const size_t from = now();
    ASSERT_TRUE(channel->play(false));
    play(1000);
    EXPECT_EQ(slice(heard(), from, frameAt(900)), slice(second, 0, frameAt(900)));
}

TEST_F(StreamChannelTest, FilesThatCannotStreamLeaveTheChannelWithoutAStream) {
    const std::string noWave = path("text.wav");
    ASSERT_TRUE(writeBytes(noWave, "this is no sound"));
    const std::string sixChannels = wav("six.wav", std::vector<int16_t>(600, 5), 6);
    for (const std::string& file :
         {path("missing.wav"), noWave, sixChannels, wav("sound.flac", track(100))}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(channel->open(file.c_str()));
        EXPECT_EQ(channel->state(), QVStreamChannel::Closed);
        EXPECT_FALSE(channel->play(true));
    }
    // Extensions compare without case.
    EXPECT_TRUE(channel->open(wav("UPPER.WAV", track(100)).c_str()));
}

TEST_F(StreamChannelTest, CloseWhilePlayingJoinsTheWorkerAndSilencesTheChannel) {
    ASSERT_TRUE(openAndPlay(wav("close.wav", track(5 * kRate)), true));
    play(2100);  // the worker has refilled once
    channel->close();
    EXPECT_EQ(channel->state(), QVStreamChannel::Closed);
    EXPECT_TRUE(channel->isSettled());
    const size_t from = now();
    play(500);
    EXPECT_EQ(audibleIn(heard(), from, frameAt(500)), 0u);
    // A channel deleted while it plays ends the same way.
    ASSERT_TRUE(openAndPlay(path("close.wav"), true));
    play(50);
    channel.reset();
    watched.clear();
    const size_t after = now();
    play(100);
    EXPECT_EQ(audibleIn(heard(), after, frameAt(100)), 0u);
}

TEST_F(StreamChannelTest, OggAndMp3TracksStreamWhatTheirDecodersDeliver) {
    const std::string source = wav("source.wav", track(3 * kRate + 500));
    ASSERT_TRUE(tool("oggenc", "-Q -q 4 -o '" + path("tune.ogg") + "' '" + source + "'"));
    ASSERT_TRUE(tool("lame", "--quiet -b 128 '" + source + "' '" + path("tune.mp3") + "'"));
    for (const char* name : {"tune.ogg", "tune.mp3"}) {
        SCOPED_TRACE(name);
        owner->notices.clear();
        const std::string file = path(name);
        ASSERT_TRUE(channel->open(file.c_str()));
        // A decoder of the same kind, read whole, gives what must be heard.
        std::unique_ptr<QVAudioDecoder> decoder;
        if (std::string(name).find(".ogg") != std::string::npos)
            decoder = std::make_unique<QVOggDecoder>();
        else
            decoder = std::make_unique<QVMp3Decoder>();
        ASSERT_TRUE(decoder->open(file.c_str()));
        const std::vector<int16_t> expected = decodeAll(*decoder);
        ASSERT_FALSE(expected.empty());
        settle();
        const size_t from = now();
        ASSERT_TRUE(channel->play(false));
        play(7000);
        const std::vector<int16_t> h = heard();
        EXPECT_GT(audibleIn(h, from, frameAt(3000)), frameAt(2500));
        EXPECT_EQ(audibleIn(h, from + frameAt(3200), frameAt(3000)), 0u);
        EXPECT_EQ(slice(h, from, expected.size()), expected);
        EXPECT_EQ(owner->notices.size(), 1u);
    }
}

}  // namespace
