// Sound-effect slots: a WAV sound loaded whole and heard once per play.
#include <gtest/gtest.h>

#include "platform/sys/Clock.h"
#include "platform/tests/support/AudioFiles.h"
#include "plugins/audio/QVSeSlot.h"
#include "plugins/audio/tests/support/AudioFixture.h"
#include "plugins/audio/tests/support/StreamFixture.h"

namespace {

class SeSlotTest : public StreamTest {
protected:
    size_t now() const { return frameAt(plat::Clock::now() - started); }
    QVSeSlot slot;
};

TEST_F(SeSlotTest, ASoundIsHeardOnceExactlyPerPlay) {
    const std::vector<int16_t> bell = track(4410, 300);
    ASSERT_TRUE(slot.load(wav("bell.wav", bell).c_str()));
    for (int i = 0; i < 2; ++i) {
        const size_t from = now();
        ASSERT_TRUE(slot.play());
        play(300);
        EXPECT_EQ(slice(heard(), from, bell.size()), bell);
        EXPECT_EQ(audibleIn(heard(), from + bell.size(), frameAt(200)), 0u);
    }
}

TEST_F(SeSlotTest, LoadingReplacesTheSoundAndAFailedLoadKeepsOrEmptiesTheSlot) {
    const std::vector<int16_t> first = track(441, 100);
    const std::vector<int16_t> second = track(882, 5000);
    ASSERT_TRUE(slot.load(wav("first.wav", first).c_str()));
    ASSERT_TRUE(slot.load(wav("second.wav", second).c_str()));
    // Unreadable: the slot keeps what it had.
    const std::string text = path("text.wav");
    ASSERT_TRUE(writeBytes(text, "RIFF0000WAVEnothing"));
    EXPECT_FALSE(slot.load(text.c_str()));
    EXPECT_FALSE(slot.load(path("missing.wav").c_str()));
    EXPECT_FALSE(slot.load(nullptr));
    ASSERT_TRUE(slot.isLoaded());
    size_t from = now();
    ASSERT_TRUE(slot.play());
    play(100);
    EXPECT_EQ(slice(heard(), from, second.size()), second);
    // Readable but not playable (six channels, or no data): the slot is empty.
    for (const std::string& file :
         {wav("six.wav", std::vector<int16_t>(600, 9), 6), wav("empty.wav", {})}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(slot.load(path("first.wav").c_str()));
        EXPECT_FALSE(slot.load(file.c_str()));
        EXPECT_FALSE(slot.isLoaded());
        EXPECT_FALSE(slot.play());
    }
    from = now();
    play(100);
    EXPECT_EQ(audibleIn(heard(), from, frameAt(100)), 0u);
}

TEST_F(SeSlotTest, ADataChunkThatClaimsMoreThanTheFileHoldsPlaysWhatIsThere) {
    std::string image =
        audiotest::wavImage(kRate, 1, 16, audiotest::pcm16(track(441, 50)), 1, 1000000);
    const std::string file = path("cut.wav");
    ASSERT_TRUE(writeBytes(file, image));
    ASSERT_TRUE(slot.load(file.c_str()));
    const size_t from = now();
    ASSERT_TRUE(slot.play());
    play(100);
    EXPECT_EQ(slice(heard(), from, 441), track(441, 50));
    EXPECT_EQ(audibleIn(heard(), from + 441, frameAt(80)), 0u);
}

}  // namespace
