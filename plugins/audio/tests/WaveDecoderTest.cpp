// The RIFF WAVE reader and the WAV decoder: formats as the file gives them and
// as the channel receives them, chunk layouts, refusals, resources.
#include <cstring>

#include "platform/sys/File.h"
#include "platform/sys/ResourceTable.h"
#include "plugins/audio/decoder/QVWaveDecoder.h"
#include "plugins/audio/decoder/QVWaveFile.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

std::string le16(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string chunk(const std::string& id, const std::string& body) {
    return id + le32(static_cast<uint32_t>(body.size())) + body +
           (body.size() & 1 ? std::string(1, '\0') : "");
}
std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t align,
                    uint16_t bits) {
    return le16(tag) + le16(channels) + le32(rate) + le32(avg) + le16(align) + le16(bits);
}
std::string riff(const std::string& chunks) {
    return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string pcmData(size_t bytes) {
    std::string d(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) d[i] = static_cast<char>(i * 7 + 3);
    return d;
}

class WaveDecoderTest : public AudioFixture {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = file(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
};

TEST_F(WaveDecoderTest, SoxFileDeliversItsSamples) {
    std::string wav = makeSignal("s.wav", 22050, 2, 0.5);
    std::string raw = file("s.raw");
    ASSERT_TRUE(run("sox", "'" + wav + "' -t raw '" + raw + "'"));
    QVWaveDecoder d;
    ASSERT_TRUE(d.open(wav.c_str()));
    plat::WaveFormat f;
    d.getFormat(&f);
    EXPECT_EQ(f.formatTag, plat::WAVE_FORMAT_PCM);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.avgBytesPerSec, 88200u);
    EXPECT_EQ(f.bitsPerSample, 16);
    std::vector<int16_t> expected = toSamples(readBytes(raw));
    EXPECT_EQ(decodeAll(d, 1001), expected);
    d.rewind();
    EXPECT_EQ(decodeAll(d, 4096), expected);
}

TEST_F(WaveDecoderTest, FormatHandedOnIsConsistent) {
    std::string extensiblePcm =
        fmtBody(0xFFFE, 2, 44100, 1, 4, 16) + le16(22) + le16(16) + le32(3) +
        std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    std::string extensibleFloat = extensiblePcm;
    extensibleFloat[24] = 3;  // sub-format IEEE float
    struct {
        const char* what;
        std::string fmt;
        uint16_t tag;        // as handed to the channel
        size_t formatBytes;  // as the file reader keeps it
    } cases[] = {
        {"PCM", fmtBody(1, 2, 44100, 1, 4, 16), 1, 18},
        {"PCM with a extraSize", fmtBody(1, 2, 44100, 1, 4, 16) + le16(0), 1, 18},
        {"ADPCM with 32 extra bytes",
         fmtBody(2, 2, 44100, 1, 4, 4) + le16(32) + std::string(32, '\x05'), 2, 50},
        {"float without extraSize", fmtBody(3, 2, 44100, 1, 4, 16), 3, 18},
        {"extensible PCM", extensiblePcm, 1, 40},
        {"extensible float", extensibleFloat, 0xFFFE, 40},
    };
    for (const auto& c : cases) {
        std::string path = write("f.wav", riff(chunk("fmt ", c.fmt) + chunk("data", pcmData(40))));
        QVWaveFile wf;
        ASSERT_EQ(wf.open(path.c_str()), 0) << c.what;
        EXPECT_EQ(wf.formatBytes().size(), c.formatBytes) << c.what;
        EXPECT_EQ(wf.format()->extraSize, c.formatBytes - 18) << c.what;
        QVWaveDecoder d;
        ASSERT_TRUE(d.open(path.c_str())) << c.what;
        plat::WaveFormat f;
        d.getFormat(&f);
        EXPECT_EQ(f.formatTag, c.tag) << c.what;
        EXPECT_EQ(f.extraSize, 0) << c.what;
        // The header said 1 byte a second; the rate and block size say more.
        EXPECT_EQ(f.avgBytesPerSec, 44100u * 4) << c.what;
    }
}

TEST_F(WaveDecoderTest, ChunkLayouts) {
    std::string fmt = chunk("fmt ", fmtBody(1, 1, 8000, 16000, 2, 16));
    std::string data = pcmData(101);
    struct {
        const char* what;
        std::string file;
        size_t dataBytes;
    } cases[] = {
        {"plain", riff(fmt + chunk("data", data)), 101},
        {"odd chunk before fmt", riff(chunk("LIST", "abc") + fmt + chunk("data", data)), 101},
        {"data before fmt", riff(chunk("data", data) + fmt), 101},
        {"data size past the end", riff(fmt + "data" + le32(100000) + data), 101},
        {"RIFF size too small", "RIFF" + le32(4) + "WAVE" + fmt + chunk("data", data), 0},
    };
    for (const auto& c : cases) {
        std::string path = write("c.wav", c.file);
        QVWaveFile wf;
        int rc = wf.open(path.c_str());
        if (!c.dataBytes) {
            EXPECT_LT(rc, 0) << c.what;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.what;
        EXPECT_EQ(wf.dataSize(), c.dataBytes) << c.what;
        std::string got(200, '\0');
        uint32_t n = 0;
        wf.read(got.data(), 200, &n);
        EXPECT_EQ(got.substr(0, n), data) << c.what;
    }
}

TEST_F(WaveDecoderTest, ReadingPastTheEndGivesTheRestThenNothing) {
    std::string data = pcmData(1000);
    std::string path = write("r.wav", riff(chunk("fmt ", fmtBody(1, 2, 8000, 0, 4, 16)) +
                                           chunk("data", data) + chunk("junk", "trailing bytes")));
    QVWaveDecoder d;
    ASSERT_TRUE(d.open(path.c_str()));
    std::string buffer(600, '\0');
    EXPECT_EQ(d.read(buffer.data(), 600), 600);
    EXPECT_EQ(d.read(buffer.data(), 600), 400);
    EXPECT_EQ(buffer.substr(0, 400), data.substr(600));
    EXPECT_EQ(d.read(buffer.data(), 600), 0);
    d.rewind();
    EXPECT_EQ(d.read(buffer.data(), 600), 600);
    EXPECT_EQ(buffer, data.substr(0, 600));
}

TEST_F(WaveDecoderTest, OpenRefusesBrokenFiles) {
    std::string fmt = chunk("fmt ", fmtBody(1, 2, 8000, 32000, 4, 16));
    std::string data = chunk("data", pcmData(64));
    struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + riff(fmt + data).substr(4)},
        {"not WAVE", "RIFF" + le32(100) + "AVI " + fmt + data},
        {"no fmt", riff(data)},
        {"short fmt", riff(chunk("fmt ", fmtBody(1, 2, 8000, 0, 4, 16).substr(0, 14)) + data)},
        {"no data", riff(fmt)},
        {"extra bytes past the chunk",
         riff(chunk("fmt ", fmtBody(2, 2, 8000, 0, 4, 4) + le16(40) + "x") + data)},
        {"no channels", riff(chunk("fmt ", fmtBody(1, 0, 8000, 0, 4, 16)) + data)},
        {"no block size", riff(chunk("fmt ", fmtBody(1, 2, 8000, 0, 0, 16)) + data)},
        {"cut header", riff(fmt + data).substr(0, 30)},
    };
    for (const auto& c : cases) {
        QVWaveDecoder d;
        expectRefused(d, c.file, c.what);
    }
    QVWaveDecoder d;
    EXPECT_FALSE(d.open(file("missing.wav").c_str()));
}

TEST_F(WaveDecoderTest, ANameThatIsNoFileOpensFromAResource) {
    static const std::string wave =
        riff(chunk("fmt ", fmtBody(1, 1, 11025, 0, 2, 16)) + chunk("data", pcmData(50)));
    static const std::string wav =
        riff(chunk("fmt ", fmtBody(1, 2, 11025, 0, 4, 16)) + chunk("data", pcmData(80)));
    plat::ResourceTable module;
    module.add("WAVE", "CHIME", wave);
    module.add("WAV", "BELL", wav);
    struct {
        const char* name;
        uint32_t dataBytes;
        int channels;
    } cases[] = {{"CHIME", 50, 1}, {"chime", 50, 1}, {"BELL", 80, 2}, {"NONE", 0, 0}};
    for (const auto& c : cases) {
        QVWaveFile wf;
        int rc = wf.open(c.name, &module);
        if (!c.dataBytes) {
            EXPECT_LT(rc, 0) << c.name;
            continue;
        }
        ASSERT_EQ(rc, 0) << c.name;
        EXPECT_EQ(wf.dataSize(), c.dataBytes);
        EXPECT_EQ(wf.format()->channels, c.channels);
        QVWaveDecoder d(&module);
        ASSERT_TRUE(d.open(c.name));
        std::string got(200, '\0');
        EXPECT_EQ(d.read(got.data(), 200), static_cast<int>(c.dataBytes));
        EXPECT_EQ(got.substr(0, c.dataBytes), pcmData(c.dataBytes));
    }
}

TEST_F(WaveDecoderTest, LongPathsOpen) {
    std::string dir = file(std::string(120, 'd'));
    ASSERT_TRUE(plat::fs::makeDirectory(dir));
    std::string path = dir + "/" + std::string(150, 'w') + ".wav";
    ASSERT_GT(path.size(), 260u);
    ASSERT_TRUE(writeBytes(
        path, riff(chunk("fmt ", fmtBody(1, 1, 8000, 0, 2, 16)) + chunk("data", pcmData(10)))));
    QVWaveDecoder d;
    EXPECT_TRUE(d.open(path.c_str()));
}

}  // namespace
