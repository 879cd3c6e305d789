// Whole files from lame and twolame, decoded by us and by mpg123: every
// sample within two steps, and a high signal-to-noise ratio. The top subband,
// which we leave silent, is empty in these files (the encoders' low-pass).
#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

struct EncodeCase {
    const char* name;
    const char* tool;
    int rate;
    int channels;
    const char* options;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.tool << " " << c.options;
}

const EncodeCase kCases[] = {
    // Layer III, MPEG-1, every rate and mode; the Xing frame is left out (-t)
    // so that mpg123 and we count the same frames.
    {"L3_44k_stereo", "lame", 44100, 2, "-t -m s -b 128"},
    {"L3_44k_joint", "lame", 44100, 2, "-t --resample 44.1 -m j -b 96"},
    {"L3_44k_dual", "lame", 44100, 2, "-t -m d -b 160"},
    {"L3_44k_mono", "lame", 44100, 1, "-t -m m -b 64"},
    {"L3_48k_joint", "lame", 48000, 2, "-t -m j -b 192"},
    {"L3_32k_stereo", "lame", 32000, 2, "-t -m s -b 112"},
    {"L3_32k_mono", "lame", 32000, 1, "-t -m m -b 48"},
    // MPEG-2 lower sampling rates.
    {"L3_22k_joint", "lame", 22050, 2, "-t -m j -b 64"},
    {"L3_22k_mono", "lame", 22050, 1, "-t -m m -b 32"},
    {"L3_24k_stereo", "lame", 24000, 2, "-t -m s -b 80"},
    {"L3_16k_joint", "lame", 16000, 2, "-t -m j -b 48"},
    {"L3_16k_mono", "lame", 16000, 1, "-t -m m -b 24"},
    // CRC-protected frames, short blocks only, and variable bit rates that
    // lean on the bit reservoir and change the frame size.
    {"L3_44k_crc", "lame", 44100, 2, "-t -p -m j -b 128"},
    {"L3_22k_crc_mono", "lame", 22050, 1, "-t -p -m m -b 40"},
    {"L3_44k_short_blocks", "lame", 44100, 2, "-t --allshort -m s -b 192"},
    {"L3_24k_short_blocks", "lame", 24000, 1, "-t --allshort -m m -b 64"},
    {"L3_44k_vbr", "lame", 44100, 2, "-t -V 2 -m j"},
    {"L3_48k_vbr_low", "lame", 48000, 2, "-t --resample 48 -V 7 -m j"},
    {"L3_16k_vbr", "lame", 16000, 1, "-t -V 4 -m m"},
    // Layer II, both versions, every mode.
    {"L2_44k_stereo", "twolame", 44100, 2, "-m s -b 192"},
    {"L2_44k_joint", "twolame", 44100, 2, "-m j -b 128"},
    {"L2_48k_dual", "twolame", 48000, 2, "-m d -b 256"},
    {"L2_32k_mono", "twolame", 32000, 1, "-m m -b 64"},
    {"L2_48k_mono_low", "twolame", 48000, 1, "-m m -b 32"},
    {"L2_32k_stereo_low", "twolame", 32000, 2, "-m s -b 64"},
    {"L2_44k_crc", "twolame", 44100, 2, "-p -m j -b 224"},
    {"L2_22k_joint", "twolame", 22050, 2, "-m j -b 64"},
    {"L2_24k_mono", "twolame", 24000, 1, "-m m -b 48"},
    {"L2_16k_stereo", "twolame", 16000, 2, "-m s -b 96"},
};

class Mp3Reference : public AudioFixture, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(Mp3Reference, AgreesWithMpg123OverTheWholeFile) {
    const EncodeCase& c = GetParam();
    std::string wav = makeSignal("in.wav", c.rate, c.channels);
    std::string mp3 = file("out.mp3");
    // Both encoders take the rate from the input.
    ASSERT_TRUE(run(c.tool, std::string("--quiet ") + c.options + " '" + wav + "' '" + mp3 + "'"));

    QVMp3Decoder decoder;
    ASSERT_TRUE(decoder.open(mp3.c_str()));
    plat::WaveFormat format;
    decoder.getFormat(&format);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.samplesPerSec, static_cast<uint32_t>(c.rate));
    EXPECT_EQ(format.blockAlign, c.channels * 2);
    EXPECT_EQ(format.avgBytesPerSec, static_cast<uint32_t>(c.rate * c.channels * 2));

    // An odd piece size, so batches and leftovers split frames anywhere.
    std::vector<int16_t> ours = decodeAll(decoder, 3001 * 2);
    std::vector<int16_t> reference = mpg123Reference(mp3);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(ours.size(), reference.size());
    PcmMatch m = comparePcm(ours, reference);
    EXPECT_LE(m.maxDiff, 2);
    EXPECT_GE(m.snrDb, 70.0);
}

INSTANTIATE_TEST_SUITE_P(Encoded, Mp3Reference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
