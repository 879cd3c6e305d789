// Sound buffers on the headless output: what the mix holds, the play cursor,
// and the events at positions, driven by the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/SoundBuffer.h"
#include "platform/backend/headless/AudioCapture.h"
#include "platform/tests/support/AudioFiles.h"
#include "platform/tests/support/UiFixture.h"

namespace plat {
namespace {

using namespace audiotest;

class AudioBufferTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        headless::startAudioCapture();
    }
    void TearDown() override {
        headless::stopAudioCapture();
        UiTest::TearDown();
    }

    static void fill(SoundBuffer& b, uint32_t offset, const std::string& bytes) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0;
        uint32_t n2 = 0;
        ASSERT_TRUE(b.lock(offset, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2));
        std::memcpy(p1, bytes.data(), n1);
        if (n2) std::memcpy(p2, bytes.data() + n1, n2);
        ASSERT_TRUE(b.unlock(p1, n1, p2, n2));
    }
};

TEST_F(AudioBufferTest, OncePlaysTheDataExactlyThenStopsAtZeroWithTheStopEvent) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 441; ++i) ramp.push_back(static_cast<int16_t>(i * 50 - 11000));
    auto b = SoundBuffer::create(pcmFormat(44100, 1, 16), 441 * 2);
    ASSERT_TRUE(b);
    fill(*b, 0, pcm16(ramp));
    AudioEvent stopEvent;
    PositionNotify note{kNotifyOnStop, &stopEvent};
    ASSERT_TRUE(b->setNotificationPositions(&note, 1));
    ASSERT_TRUE(b->play(false));
    advance(30);
    std::vector<int16_t> heard = headless::capturedAudio();
    ASSERT_EQ(heard.size(), 2u * 1323);
    std::vector<int16_t> l = left(heard);
    EXPECT_EQ(std::vector<int16_t>(l.begin(), l.begin() + 441), ramp);
    EXPECT_EQ(left(heard), right(heard));  // mono on both sides
    EXPECT_EQ(audible(l, 441), 0u);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_TRUE(stopEvent.wait(0));
    uint32_t play = 1;
    uint32_t write = 1;
    b->getCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    // Played again, it starts from the beginning.
    headless::startAudioCapture();
    b->play(false);
    advance(10);
    EXPECT_EQ(std::vector<int16_t>(left(headless::capturedAudio())), ramp);
}

TEST_F(AudioBufferTest, LoopingBufferSignalsStartHalfAndStopAsTheCursorEntersThem) {
    // 100 ms of 22050 Hz: halves of 1102 frames, each half one value.
    const uint32_t frames = 2205;
    auto b = SoundBuffer::create(pcmFormat(22050, 1, 16), frames * 2);
    ASSERT_TRUE(b);
    const uint32_t half = frames / 2 * 2;
    fill(*b, 0, constant16(frames / 2, 1, 1000));
    fill(*b, half, constant16(frames - frames / 2, 1, -1000));
    AudioEvent start;
    AudioEvent middle;
    AudioEvent stopped;
    PositionNotify notes[] = {{0, &start}, {half, &middle}, {kNotifyOnStop, &stopped}};
    ASSERT_TRUE(b->setNotificationPositions(notes, 3));
    ASSERT_TRUE(b->play(true));
    EXPECT_FALSE(b->setNotificationPositions(notes, 3));  // not while playing

    advance(10);  // the frame a play starts from counts as entered
    EXPECT_TRUE(start.wait(0));
    EXPECT_FALSE(middle.wait(0));
    advance(35);
    EXPECT_FALSE(middle.wait(0));
    advance(30);
    EXPECT_TRUE(middle.wait(0));
    EXPECT_FALSE(start.wait(0));  // auto-reset: taken by the wait above
    advance(40);                  // past the end: wraps to the start
    EXPECT_TRUE(start.wait(0));
    EXPECT_TRUE(b->isPlaying());
    EXPECT_FALSE(stopped.wait(0));

    uint32_t play = 0;
    b->getCurrentPosition(&play, nullptr);
    ASSERT_TRUE(b->stop());
    EXPECT_TRUE(stopped.wait(0));
    uint32_t after = 0;
    b->getCurrentPosition(&after, nullptr);
    EXPECT_EQ(after, play);  // a stop keeps the cursor

    // Heard: the first half's value, then the second's, in turn, at twice the length.
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0].first, 1000);
    EXPECT_NEAR(static_cast<double>(r[0].second), 2204.0, 2.0);
    // Interpolation steps once between the halves.
    EXPECT_EQ(r[2].first, -1000);
    EXPECT_NEAR(static_cast<double>(r[2].second), 2204.0, 3.0);
}

TEST_F(AudioBufferTest, FormatsConvertToTheMixScale) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
        uint16_t bits;
        std::string frame;  // one frame's bytes
        int16_t wantLeft;
        int16_t wantRight;
        size_t wantFrames;  // heard from 441 source frames
    };
    const Case cases[] = {
        {44100, 2, 16, pcm16({1234, -4321}), 1234, -4321, 441},
        {44100, 1, 8, std::string(1, '\xC0'), 16384, 16384, 441},
        {44100, 2, 8, std::string("\x40\xFF", 2), -16384, 127 * 256, 441},
        {22050, 1, 16, pcm16({-300}), -300, -300, 882},
        {88200, 1, 16, pcm16({77}), 77, 77, 221},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz " << c.channels << " ch " << c.bits << " bit");
        headless::startAudioCapture();
        std::string data;
        for (int i = 0; i < 441; ++i) data += c.frame;
        auto b = SoundBuffer::create(pcmFormat(c.rate, c.channels, c.bits),
                                     static_cast<uint32_t>(data.size()));
        ASSERT_TRUE(b);
        fill(*b, 0, data);
        b->play(false);
        advance(30);
        auto l = runs(left(headless::capturedAudio()));
        auto r = runs(right(headless::capturedAudio()));
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[0].first, c.wantLeft);
        EXPECT_EQ(r[0].first, c.wantRight);
        EXPECT_NEAR(static_cast<double>(l[0].second), static_cast<double>(c.wantFrames), 1.0);
    }
}

// Another rate plays by linear interpolation between neighbouring frames, the
// position moving by rate / 44100 of a frame per output frame in 32.32 fixed
// point; after the last frame comes the first again (looping) or the last
// once more, and the play ends when the position passes the end.
TEST_F(AudioBufferTest, ResampledPlayInterpolatesEveryFrameAcrossRendersAndWraps) {
    constexpr uint64_t kOne = uint64_t{1} << 32;
    struct Case {
        uint32_t rate;
        uint16_t channels;
        bool looping;
    };
    const Case cases[] = {{22050, 1, true}, {32000, 2, true}, {48000, 1, true},
                          {11025, 2, false}, {48000, 2, false}};
    const uint32_t frames = 997;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.channels << " ch loop "
                                        << c.looping);
        headless::startAudioCapture();
        // Every sample distinct, the two sides apart, a jump at the end.
        std::vector<int16_t> samples;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t ch = 0; ch < c.channels; ++ch)
                samples.push_back(static_cast<int16_t>((f * 37 % 1000) * 20 - 10000 + ch * 7));
        auto b = SoundBuffer::create(pcmFormat(c.rate, c.channels, 16),
                                     static_cast<uint32_t>(samples.size() * 2));
        ASSERT_TRUE(b);
        fill(*b, 0, pcm16(samples));
        const uint64_t step = (uint64_t{c.rate} << 32) / 44100;
        // A notification at the frame the cursor reaches with the last frame
        // of the first 20 ms: the render that ends there must announce it.
        const uint32_t mark = static_cast<uint32_t>((882 * step) >> 32);
        AudioEvent marked;
        AudioEvent stopped;
        const PositionNotify notes[] = {{mark * 2u * c.channels, &marked},
                                        {kNotifyOnStop, &stopped}};
        ASSERT_TRUE(b->setNotificationPositions(notes, 2));
        ASSERT_TRUE(b->play(c.looping));
        // A look at the buffer renders what the output owes up to now.
        advance(19);
        EXPECT_TRUE(b->isPlaying());
        EXPECT_FALSE(marked.wait(0));
        advance(1);
        EXPECT_TRUE(b->isPlaying());
        EXPECT_TRUE(marked.wait(0));
        // Uneven steps, so renders begin anywhere between frames.
        for (uint32_t ms : {1u, 7u, 13u, 3u, 29u, 11u, 50u, 17u}) advance(ms);

        const std::vector<int16_t> heard = headless::capturedAudio();
        const uint64_t end = uint64_t{frames} << 32;
        auto sample = [&](uint32_t f, int side) {
            return int32_t{samples[size_t{f} * c.channels + (c.channels == 2 ? side : 0)]};
        };
        size_t wrong = 0;
        size_t played = 0;
        for (size_t i = 0; i < heard.size() / 2; ++i) {
            uint64_t pos = i * step;
            int32_t want[2] = {0, 0};
            if (c.looping || pos < end) {
                pos %= end;
                const uint32_t f = static_cast<uint32_t>(pos >> 32);
                uint32_t next = f + 1;
                if (next == frames) next = c.looping ? 0 : f;
                const int64_t between = static_cast<int64_t>(pos & (kOne - 1));
                for (int side = 0; side < 2; ++side)
                    want[side] = sample(f, side) +
                                 static_cast<int32_t>(
                                     (int64_t{sample(next, side) - sample(f, side)} * between) >> 32);
                ++played;
            }
            if (heard[2 * i] != want[0] || heard[2 * i + 1] != want[1]) ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        if (c.looping) {
            EXPECT_TRUE(b->isPlaying());
            EXPECT_GT(played * c.rate, uint64_t{2} * frames * 44100);  // wrapped at least twice
        } else {
            EXPECT_FALSE(b->isPlaying());
            EXPECT_TRUE(stopped.wait(0));
            EXPECT_EQ(played, (end + step - 1) / step);
        }
        b->stop();
    }
}

TEST_F(AudioBufferTest, LockWrapsPastTheEndAndRefusesRangesOutside) {
    auto b = SoundBuffer::create(pcmFormat(44100, 2, 16), 1000);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), 1000u);
    struct Case {
        uint32_t offset;
        uint32_t bytes;
        bool ok;
        uint32_t size1;
        uint32_t size2;
    };
    const Case cases[] = {
        {0, 1000, true, 1000, 0}, {900, 200, true, 100, 100}, {999, 1, true, 1, 0},
        {1000, 4, false, 0, 0},   {0, 1001, false, 0, 0},     {10, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.bytes);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0;
        uint32_t n2 = 0;
        ASSERT_EQ(b->lock(c.offset, c.bytes, &p1, &n1, &p2, &n2), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(n1, c.size1);
        EXPECT_EQ(n2, c.size2);
        if (n2) {
            EXPECT_EQ(static_cast<uint8_t*>(p1) + n1, static_cast<uint8_t*>(p2) + b->size());
        }
    }
    // Without a place for the second part, a wrapping range is refused.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    EXPECT_FALSE(b->lock(900, 200, &p1, &n1, nullptr, nullptr));
    PositionNotify outside{1000, nullptr};
    AudioEvent e;
    outside.event = &e;
    EXPECT_FALSE(b->setNotificationPositions(&outside, 1));
    EXPECT_FALSE(b->setCurrentPosition(1000));
}

TEST_F(AudioBufferTest, UnplayableFormatsAreRefused) {
    WaveFormat adpcm = pcmFormat(22050, 1, 16);
    adpcm.formatTag = 2;
    WaveFormat badAlign = pcmFormat(22050, 2, 16);
    badAlign.blockAlign = 3;
    const WaveFormat cases[] = {adpcm, pcmFormat(22050, 3, 16), pcmFormat(22050, 2, 24),
                                pcmFormat(0, 2, 16), badAlign};
    for (const WaveFormat& f : cases) EXPECT_EQ(SoundBuffer::create(f, 4096), nullptr);
    EXPECT_EQ(SoundBuffer::create(pcmFormat(22050, 2, 16), 3), nullptr);  // less than one frame
}

TEST_F(AudioBufferTest, ABufferDestroyedWhilePlayingLeavesTheMix) {
    auto b = SoundBuffer::create(pcmFormat(44100, 1, 16), 44100 * 2);
    std::string data = constant16(44100, 1, 500);
    fill(*b, 0, data);
    b->play(true);
    advance(10);
    b.reset();
    advance(20);
    auto l = left(headless::capturedAudio());
    EXPECT_EQ(audible(l, 0, 441), 441u);
    EXPECT_EQ(audible(l, 441), 0u);
}

TEST_F(AudioBufferTest, LoudVoicesTogetherClampInsteadOfWrapping) {
    auto up = SoundBuffer::create(pcmFormat(44100, 1, 16), 882);
    auto also = SoundBuffer::create(pcmFormat(44100, 2, 16), 1764);
    fill(*up, 0, constant16(441, 1, 30000));
    fill(*also, 0, pcm16(std::vector<int16_t>(882, 0)));
    for (size_t i = 0; i < 441; ++i)
        fill(*also, static_cast<uint32_t>(i * 4), pcm16({20000, -30000}));
    auto down = SoundBuffer::create(pcmFormat(44100, 1, 16), 882);
    fill(*down, 0, constant16(441, 1, -30000));
    up->play(false);
    also->play(false);
    advance(10);
    down->play(false);
    also->play(false);
    advance(20);
    auto l = runs(left(headless::capturedAudio()));
    auto r = runs(right(headless::capturedAudio()));
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], std::make_pair(int16_t{32767}, size_t{441}));   // 30000 + 20000
    EXPECT_EQ(r[0], std::make_pair(int16_t{0}, size_t{441}));       // 30000 - 30000
    EXPECT_EQ(l[1], std::make_pair(int16_t{-10000}, size_t{441}));  // -30000 + 20000
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[1], std::make_pair(int16_t{-32768}, size_t{441}));  // -30000 - 30000
}

TEST_F(AudioBufferTest, ARefillThreadWakesAtEachHalfAsTheClockMoves) {
    // What a streaming channel does: wait for the start and half events, and
    // fill the half the cursor has just left.
    const uint32_t half = 4410 * 2;  // 100 ms of mono 16-bit
    auto b = SoundBuffer::create(pcmFormat(44100, 1, 16), 2 * half);
    ASSERT_TRUE(b);
    AudioEvent start;
    AudioEvent middle;
    AudioEvent quit(true);
    PositionNotify notes[] = {{0, &start}, {half, &middle}};
    ASSERT_TRUE(b->setNotificationPositions(notes, 2));
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> woke;
    int16_t value = 1;
    fill(*b, 0, constant16(4410, 1, value));
    std::thread refill([&] {
        AudioEvent* events[] = {&start, &middle, &quit};
        for (;;) {
            const int which = AudioEvent::waitAny(events, 3, INFINITE);
            if (which == 2) return;
            ++value;
            fill(*b, which == 0 ? half : 0, constant16(4410, 1, value));
            std::lock_guard<std::mutex> lock(m);
            woke.push_back(which);
            cv.notify_all();
        }
    });
    auto wakes = [&](size_t n) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return woke.size() >= n; });
    };
    b->play(true);
    advance(10);  // the output's first render
    wakes(1);     // the start: fills the second half
    advance(100);
    wakes(2);  // the half: fills the first half again
    advance(100);
    wakes(3);
    b->stop();
    quit.set();
    refill.join();
    EXPECT_EQ(woke, (std::vector<int>{0, 1, 0}));
    auto r = runs(left(headless::capturedAudio()));
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], std::make_pair(int16_t{1}, size_t{4410}));
    EXPECT_EQ(r[1], std::make_pair(int16_t{2}, size_t{4410}));
    EXPECT_EQ(r[2].first, 3);
}

TEST_F(AudioBufferTest, EventWaitsTakeAutoResetEventsAndKeepManualOnes) {
    AudioEvent autoReset;
    AudioEvent manual(true);
    AudioEvent* both[] = {&autoReset, &manual};
    EXPECT_EQ(AudioEvent::waitAny(both, 2, 0), -1);
    manual.set();
    autoReset.set();
    EXPECT_EQ(AudioEvent::waitAny(both, 2, 0), 0);  // the first set one
    EXPECT_EQ(AudioEvent::waitAny(both, 2, 0), 1);
    EXPECT_EQ(AudioEvent::waitAny(both, 2, 0), 1);  // still set
    manual.reset();
    EXPECT_FALSE(manual.wait(0));
    EXPECT_EQ(AudioEvent::waitAny(both, 0, 0), -1);
    // On the thread that drives the clock a timed wait moves it, so a playing
    // buffer reaches its position during the wait.
    auto b = SoundBuffer::create(pcmFormat(44100, 1, 16), 8820);
    AudioEvent middle;
    PositionNotify note{4410, &middle};
    ASSERT_TRUE(b->setNotificationPositions(&note, 1));
    b->play(false);
    const uint32_t before = Clock::now();
    EXPECT_FALSE(middle.wait(40));
    EXPECT_TRUE(middle.wait(40));
    EXPECT_EQ(Clock::now() - before, 80u);
}

TEST(AudioEventWaiters, EachWaitWakesForItsOwnEventsAndAnAutoResetSetWakesOne) {
    AudioEvent first;
    AudioEvent second;
    AudioEvent shared;
    std::mutex m;
    std::vector<std::string> woke;
    auto waitFor = [&](std::string name, std::vector<AudioEvent*> events) {
        return std::thread([&, name, events] {
            const int which = AudioEvent::waitAny(events.data(), static_cast<int>(events.size()),
                                                  INFINITE);
            std::lock_guard<std::mutex> lock(m);
            woke.push_back(name + std::to_string(which));
        });
    };
    auto wokeNow = [&] {
        std::lock_guard<std::mutex> lock(m);
        return woke;
    };
    auto until = [&](size_t n) {
        while (wokeNow().size() < n) std::this_thread::yield();
    };
    std::thread a = waitFor("a", {&first, &shared});
    std::thread b = waitFor("b", {&second, &shared});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // both blocked
    second.set();
    until(1);
    b.join();
    EXPECT_EQ(wokeNow(), std::vector<std::string>{"b0"});
    // One set of an auto-reset event two waits share ends only one of them.
    std::thread c = waitFor("c", {&shared});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shared.set();
    until(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(wokeNow().size(), 2u);
    shared.set();
    until(3);
    a.join();
    c.join();
    std::vector<std::string> all = wokeNow();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a1", "b0", "c0"}));
    EXPECT_FALSE(first.wait(0));
    EXPECT_FALSE(shared.wait(0));  // taken by the wait it ended
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

TEST(AudioEventIdle, AWatchedWaitIsIdleOnlyWhileBlockedWithNothingSet) {
    AudioEvent work;
    AudioEvent quit(true);
    AudioEvent* events[] = {&work, &quit};
    bool idle = false;
    std::atomic<int> handled{0};
    auto settled = [&] {
        while (!AudioEvent::isIdle(events, 2, &idle)) std::this_thread::yield();
    };
    EXPECT_FALSE(AudioEvent::isIdle(events, 2, &idle));  // not waiting yet
    std::thread waiter([&] {
        while (AudioEvent::waitAnyWatched(events, 2, INFINITE, &idle) == 0) ++handled;
    });
    settled();
    for (int i = 1; i <= 3; ++i) {
        // Idle again only once the waiter has taken the event and handled it.
        work.set();
        settled();
        EXPECT_EQ(handled.load(), i);
    }
    quit.set();
    waiter.join();
    EXPECT_FALSE(AudioEvent::isIdle(events, 2, &idle));
}

}  // namespace
}  // namespace plat
