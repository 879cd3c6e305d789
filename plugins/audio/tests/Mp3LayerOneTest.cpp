// Layer I has no encoder among the Debian tools, so the test writes its own
// frames: random but valid allocations, scale factors and samples, which
// mpg123 then decodes as the reference. The top subband stays unallocated,
// since we leave it silent.
#include <random>

#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int b = bits - 1; b >= 0; --b) {
            if (m_bit == 0) m_bytes.push_back(0);
            if ((value >> b) & 1)
                m_bytes.back() = static_cast<char>(m_bytes.back() | (0x80 >> m_bit));
            m_bit = (m_bit + 1) & 7;
        }
    }
    std::string& bytes() { return m_bytes; }

private:
    std::string m_bytes;
    // Next free bit in the last byte, counted from the top. Zero means that byte is full or there
    // is none yet, so the next bit adds one.
    int m_bit = 0;
};

// Feeds the value in bit by bit, highest first, and returns the running checksum, so fields must
// be passed in the order they are written. From 0xFFFF, a 1 bit gives 0xFFFE; a 0 bit gives 0xFFFE
// ^ 0x8005 = 0x7FFB.
uint16_t crc16(uint16_t crc, uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
        bool top = ((crc >> 15) ^ (value >> b)) & 1;
        crc = static_cast<uint16_t>(crc << 1);
        if (top) crc ^= 0x8005;
    }
    return crc;
}

struct LayerOneCase {
    const char* name;
    int mode;  // 0 stereo, 1 joint, 2 dual, 3 mono
    bool crc;
    int rateIndex;  // 1: 48 kHz, 2: 32 kHz
};

void PrintTo(const LayerOneCase& c, std::ostream* os) {
    static const char* const kModes[] = {"stereo", "joint", "dual", "mono"};
    static const char* const kRates[] = {"44.1", "48", "32", "?"};
    *os << kModes[c.mode & 3] << (c.crc ? " with CRC, " : ", ") << kRates[c.rateIndex & 3] << " kHz";
}

// 448 kbit/s frames: 448 bytes at 48 kHz, 672 at 32 kHz. Subbands from
// firstBand on carry samples (a default number of them when bands is 0).
std::string layerOneStream(const LayerOneCase& c, int frames, uint32_t seed, int firstBand = 0,
                           int bands = 0) {
    // This generator gives the same numbers everywhere for a given seed. Remainders are used
    // instead of the library's distributions, whose results differ between implementations.
    std::mt19937 rng(seed);
    int channels = c.mode == 3 ? 1 : 2;
    // The division is exact at both rates, 112 and 168 slots of four bytes, so no frame needs
    // padding.
    int frameBytes = 4 * (12000 * 448 / (c.rateIndex == 1 ? 48000 : 32000));
    // The defaults leave room at the widest samples. In stereo at 48 kHz, ten bands take at most
    // 32 + 256 + 120 + 1920 = 2328 of the frame's 3584 bits, header included.
    if (!bands) bands = c.rateIndex == 1 ? 10 : 16;
    std::string out;
    for (int f = 0; f < frames; ++f) {
        int modeExt = static_cast<int>(rng() % 4);
        // From this subband on, both channels of a joint frame share one allocation and one set of
        // samples. The extension 0 to 3 gives 4, 8, 12 or 16; 32 means nothing is shared.
        int bound = c.mode == 1 ? (modeExt + 1) * 4 : 32;
        uint8_t b1 = c.crc ? 0xFE : 0xFF;
        uint8_t b2 = static_cast<uint8_t>(14 << 4 | c.rateIndex << 2);
        uint8_t b3 = static_cast<uint8_t>(c.mode << 6 | modeExt << 4);
        int alloc[2][32] = {};
        // Allocations run from 1 to 7, meaning 2 to 8 bits a sample, and so stay clear of the
        // forbidden 15.
        for (int sb = firstBand; sb < firstBand + bands && sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch) alloc[ch][sb] = static_cast<int>(rng() % 7) + 1;
        // The shared allocation is written once, but the second channel needs its copy for the
        // scale factor loop below.
        for (int sb = bound; sb < 32; ++sb) alloc[1][sb] = alloc[0][sb];
        BitWriter body;
        // The checksum covers the last two header bytes and the allocations. Scale factors and
        // samples are left out of it.
        uint16_t crc = 0xFFFF;
        crc = crc16(crc, b2, 8);
        crc = crc16(crc, b3, 8);
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
                body.put(static_cast<uint32_t>(alloc[ch][sb]), 4);
                crc = crc16(crc, static_cast<uint32_t>(alloc[ch][sb]), 4);
            }
        // Each channel has its own scale factor, even in subbands where the samples are shared.
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < channels; ++ch)
                if (alloc[ch][sb]) body.put(8 + rng() % 9, 6);
        // Samples are interleaved: one for each subband and channel, twelve times over. An
        // allocation of 2 means 3 bits, and the remainder by 7 keeps the value between 0 and 6.
        for (int s = 0; s < 12; ++s)
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch)
                    if (int n = alloc[ch][sb] ? alloc[ch][sb] + 1 : 0)
                        body.put(rng() % ((1u << n) - 1), n);  // all ones is forbidden
        std::string frame{'\xFF', static_cast<char>(b1), static_cast<char>(b2),
                          static_cast<char>(b3)};
        // The checksum stands between the header and the body, so it can be added only after the
        // allocations have been run through it.
        if (c.crc) frame += {static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)};
        frame += body.bytes();
        // An empty result tells the caller that the content did not fit the declared size.
        if (static_cast<int>(frame.size()) > frameBytes) return {};
        // Zeros fill the frame up, so the next header starts where this one's size says it does.
        frame.resize(static_cast<size_t>(frameBytes), '\0');
        out += frame;
    }
    return out;
}

const LayerOneCase kCases[] = {
    {"stereo_48k", 0, false, 1}, {"joint_48k", 1, false, 1},    {"dual_32k", 2, false, 2},
    {"mono_32k", 3, false, 2},   {"joint_crc_32k", 1, true, 2}, {"mono_crc_48k", 3, true, 1},
};

class LayerOne : public AudioFixture, public ::testing::WithParamInterface<LayerOneCase> {};

TEST_P(LayerOne, AgreesWithMpg123) {
    const LayerOneCase& c = GetParam();
    std::string stream = layerOneStream(c, 40, 1234);
    ASSERT_FALSE(stream.empty());
    std::string path = file("l1.mp1");
    ASSERT_TRUE(writeBytes(path, stream));
    QVMp3Decoder d;
    ASSERT_TRUE(d.open(path.c_str()));
    plat::WaveFormat format;
    d.getFormat(&format);
    EXPECT_EQ(format.channels, c.mode == 3 ? 1 : 2);
    EXPECT_EQ(format.samplesPerSec, c.rateIndex == 1 ? 48000u : 32000u);
    // Pieces of 1998 bytes do not divide evenly into frames or, in stereo, into sample pairs.
    std::vector<int16_t> ours = decodeAll(d, 999 * 2);
    std::vector<int16_t> reference = mpg123Reference(path);
    EXPECT_EQ(ours.size(), size_t{40} * 384 * format.channels);
    EXPECT_EQ(ours.size(), reference.size());
    PcmMatch m = comparePcm(ours, reference);
    EXPECT_LE(m.maxDiff, 2);
    // The ratio catches a small error spread over the whole signal, which the limit on single
    // samples would let through.
    EXPECT_GE(m.snrDb, 70.0);
}

INSTANTIATE_TEST_SUITE_P(Written, LayerOne, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, TheTopSubbandIsSilent) {
    // The one difference from the reference that we choose: nothing above
    // subband 30 is synthesised.
    LayerOneCase c{"mono", 3, false, 1};
    std::string path = file("top.mp1");
    // Only subband 31 carries samples in these ten frames.
    ASSERT_TRUE(writeBytes(path, layerOneStream(c, 10, 7, 31, 1)));
    QVMp3Decoder d;
    ASSERT_TRUE(d.open(path.c_str()));
    std::vector<int16_t> ours = decodeAll(d);
    // The silence has its full length of 384 samples a frame; the frames are not dropped.
    EXPECT_EQ(ours, std::vector<int16_t>(10 * 384, 0));
    std::vector<int16_t> reference = mpg123Reference(path);
    int loudest = 0;
    for (int16_t v : reference) loudest = std::max(loudest, std::abs(int{v}));
    // Shows that the stream does contain sound, so our zeros come from leaving the subband out and
    // not from an empty input.
    EXPECT_GT(loudest, 1000);
}

TEST_F(AudioFixture, LayerOneForbiddenAllocationEndsTheStream) {
    LayerOneCase c{"mono", 3, false, 2};
    // Frames at 32 kHz are 672 bytes and have no checksum here, so the allocations start at byte 4
    // of each. The upper half of that byte belongs to subband 0.
    std::string stream = layerOneStream(c, 4, 99);
    // Allocation 15 in the first subband of the third frame.
    stream[2 * 672 + 4] = static_cast<char>(0xF0 | (stream[2 * 672 + 4] & 0x0F));
    std::string path = file("bad.mp1");
    ASSERT_TRUE(writeBytes(path, stream));
    QVMp3Decoder d;
    ASSERT_TRUE(d.open(path.c_str()));
    // The two frames before the bad one are delivered in full. The fourth is intact but must not
    // be reached.
    EXPECT_EQ(decodeAll(d).size(), 2u * 384);
}

}  // namespace
