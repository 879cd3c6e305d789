// The Ogg Vorbis decoder against oggdec on files from oggenc.
#include "plugins/audio/decoder/QVOggDecoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

class OggDecoderTest : public AudioFixture {
protected:
    std::string encode(const std::string& name, int rate, int channels, double seconds = 1.0) {
        std::string wav = makeSignal(name + ".wav", rate, channels, seconds);
        std::string ogg = file(name);
        run("oggenc", "-Q -q 3 -o '" + ogg + "' '" + wav + "'");
        return ogg;
    }
    std::vector<int16_t> oggdecReference(const std::string& ogg) {
        std::string raw = ogg + ".raw";
        run("oggdec", "-Q -R -b 16 -e 0 -s 1 -o '" + raw + "' '" + ogg + "'");
        return toSamples(readBytes(raw));
    }
};

TEST_F(OggDecoderTest, AgreesWithOggdec) {
    struct {
        int rate, channels;
    } cases[] = {{44100, 2}, {22050, 1}, {48000, 2}, {8000, 1}};
    for (const auto& c : cases) {
        std::string ogg = encode("a.ogg", c.rate, c.channels);
        QVOggDecoder d;
        ASSERT_TRUE(d.open(ogg.c_str())) << c.rate;
        plat::WaveFormat f;
        d.getFormat(&f);
        EXPECT_EQ(f.formatTag, plat::WAVE_FORMAT_PCM);
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.samplesPerSec, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(f.bitsPerSample, 16);
        EXPECT_EQ(f.blockAlign, c.channels * 2);
        EXPECT_EQ(f.avgBytesPerSec, static_cast<uint32_t>(c.rate * c.channels * 2));
        std::vector<int16_t> ours = decodeAll(d, 1234 * 2);
        std::vector<int16_t> reference = oggdecReference(ogg);
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(ours.size(), reference.size()) << c.rate;
        EXPECT_LE(comparePcm(ours, reference).maxDiff, 1) << c.rate;
    }
}

TEST_F(OggDecoderTest, RewindDeliversTheFirstSamplesAgain) {
    std::string ogg = encode("a.ogg", 44100, 2);
    QVOggDecoder d;
    ASSERT_TRUE(d.open(ogg.c_str()));
    std::vector<int16_t> first = decodeAll(d);
    ASSERT_GT(first.size(), 10000u);
    for (int partial : {0, 3000, 1 << 22}) {
        std::vector<char> buffer(static_cast<size_t>(partial) + 1);
        d.read(buffer.data(), partial);
        d.rewind();
        EXPECT_EQ(decodeAll(d), first) << partial;
    }
}

TEST_F(OggDecoderTest, AChainedPartInAnotherFormatEndsTheStream) {
    std::string mono = readBytes(encode("mono.ogg", 22050, 1, 0.5));
    std::string stereo = readBytes(encode("stereo.ogg", 22050, 2, 0.5));
    std::string path = file("chain.ogg");
    ASSERT_TRUE(writeBytes(path, mono + stereo));
    QVOggDecoder d;
    ASSERT_TRUE(d.open(path.c_str()));
    EXPECT_EQ(decodeAll(d).size(), oggdecReference(file("mono.ogg")).size());
}

TEST_F(OggDecoderTest, OpenRefusesWhatIsNotVorbis) {
    std::string ogg = readBytes(encode("a.ogg", 22050, 1, 0.3));
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "OggS is not enough"},
        {"headers only, cut", ogg.substr(0, 60)},
        {"wave file", readBytes(file("a.ogg.wav"))},
    };
    for (const auto& c : cases) {
        QVOggDecoder d;
        expectRefused(d, c.bytes, c.what);
    }
    QVOggDecoder d;
    EXPECT_FALSE(d.open(file("missing.ogg").c_str()));
}

}  // namespace
