// The MPEG audio decoder's own behaviour: frame sizes, the header search and
// ID3v2 tags, what ends or refuses a stream, delivery at the end of a file,
// streams whose frames change, and rewinding.
#include <cstring>

#include "plugins/audio/decoder/MpegHeader.h"
#include "plugins/audio/decoder/MpegHuffman.h"
#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

std::string header(uint8_t b1, uint8_t b2, uint8_t b3) {
    return std::string{'\xFF', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
}

// Offsets of the frames of a stream that starts with a frame.
std::vector<size_t> frameOffsets(const std::string& bytes) {
    // Walks from header to header using the sizes they declare. A last frame that is cut short is
    // still listed, because only its four header bytes have to be present.
    std::vector<size_t> out;
    size_t pos = 0;
    while (pos + 4 <= bytes.size()) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + pos;
        if (!mpegIsSync(p)) break;
        int size = mpegFrameBytes(mpegDecodeHeader(p));
        // Without this stop, a header with no usable size would leave the position where it is and
        // the loop would not end.
        if (size <= 0) break;
        out.push_back(pos);
        pos += static_cast<size_t>(size);
    }
    return out;
}

struct SizeCase {
    const char* name;
    uint8_t b1, b2, b3;
    // The padded size adds one slot, which is one byte in layers II and III but four in layer I,
    // hence 416 and 420. The PCM size covers all channels at two bytes a sample: 1152 * 2 * 2 =
    // 4608.
    int frameBytes, padded, pcmBytes, channels;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.frameBytes << " bytes a frame";
}

const SizeCase kSizes[] = {
    {"L3_44k_128_stereo", 0xFB, 0x90, 0x00, 417, 418, 4608, 2},
    {"L3_22k_64_mono", 0xF3, 0x80, 0xC0, 208, 209, 1152, 1},
    {"L3_22k_64_stereo", 0xF3, 0x80, 0x00, 208, 209, 2304, 2},
    {"L3_48k_320_joint", 0xFB, 0xE4, 0x40, 960, 961, 4608, 2},
    {"L2_48k_192_stereo", 0xFD, 0xA4, 0x00, 576, 577, 4608, 2},
    {"L2_16k_160_mono", 0xF5, 0xE8, 0xC0, 1440, 1441, 2304, 1},
    {"L1_44k_384_stereo", 0xFF, 0xC0, 0x00, 416, 420, 1536, 2},
    {"L1_32k_32_mono", 0xFF, 0x18, 0xC0, 48, 52, 768, 1},
};

class FrameSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameSize, FollowsLayerVersionRatesAndPadding) {
    const SizeCase& c = GetParam();
    std::string h = header(c.b1, c.b2, c.b3);
    MpegFrameInfo info;
    ASSERT_TRUE(mpegFrameInfo(mpegDecodeHeader(reinterpret_cast<const uint8_t*>(h.data())), info));
    EXPECT_EQ(info.frameBytes, c.frameBytes);
    EXPECT_EQ(info.frameBytesPadded, c.padded);
    EXPECT_EQ(info.pcmBytesPerFrame, c.pcmBytes);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bitsPerSample, 16);
}

INSTANTIATE_TEST_SUITE_P(Headers, FrameSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegHeaderTest, UnusableHeadersHaveNoFrameInfo) {
    // Each header differs from the valid FF FB 90 00 in a single field, so a refusal can only come
    // from that field.
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"free format", header(0xFB, 0x00, 0x00)},
        {"bit-rate index 15", header(0xFB, 0xF0, 0x00)},
        {"reserved sample rate", header(0xFB, 0x9C, 0x00)},
        {"reserved layer", header(0xF9, 0x90, 0x00)},
    };
    for (const auto& c : cases) {
        MpegFrameInfo info;
        EXPECT_FALSE(
            mpegFrameInfo(mpegDecodeHeader(reinterpret_cast<const uint8_t*>(c.bytes.data())), info))
            << c.what;
    }
}

TEST(MpegHeaderTest, SearchFindsTheFirstSyncAndNotTheMpeg25Extension) {
    struct {
        std::string bytes;
        bool found;
        // Compared only when a header is found; in the other rows the zero is a filler.
        int offset;
    } cases[] = {
        {header(0xFB, 0x90, 0x00), true, 0},
        {std::string("\x12\xFF\xE3\x90\x00", 5) + header(0xFB, 0x90, 0x00), true, 5},
        {std::string("\x00\xFF\xFF\xFB\x90", 5), true, 1},
        {std::string("\xFF\xE3\x90\x00\xFF\xFB\x90", 7), false,
         0},  // last sync has no room for a header
        {std::string(64, '\0'), false, 0},
    };
    for (const auto& c : cases) {
        MpegHeader h;
        // Starts at a value no row expects, so a search that reports success without setting the
        // offset fails.
        int offset = -1;
        EXPECT_EQ(mpegParseHeader(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                  h, offset),
                  c.found);
        if (c.found) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(MpegHuffmanTest, EveryTableIsACompletePrefixCode) {
    EXPECT_TRUE(mpegHuffmanTablesComplete());
}

class Mp3DecoderTest : public AudioFixture {
protected:
    // A lame file without the Xing frame, so every frame is audio.
    std::string encode(const std::string& name, int rate, int channels, const std::string& options,
                       double seconds = 1.5) {
        // The WAV takes its name from the output file, so a second call with the same name
        // overwrites both files. Tests that need several streams at once use different names.
        std::string wav = makeSignal(name + ".wav", rate, channels, seconds);
        std::string mp3 = file(name);
        run("lame", "--quiet -t " + options + " '" + wav + "' '" + mp3 + "'");
        return mp3;
    }
    std::vector<int16_t> decodeFile(const std::string& path, int chunk = 65536) {
        QVMp3Decoder d;
        // A file that does not open gives an empty vector. Two failed decodes would therefore
        // compare equal, which is why callers check that the result they compare against has
        // samples.
        if (!d.open(path.c_str())) return {};
        return decodeAll(d, chunk);
    }
};

TEST_F(Mp3DecoderTest, Id3v2TagIsSkippedBySize) {
    std::string mp3 = readBytes(encode("plain.mp3", 44100, 2, "-b 128"));
    std::vector<int16_t> plain = decodeFile(file("plain.mp3"));
    ASSERT_FALSE(plain.empty());
    struct {
        int size;
        // The expected offset is the ten-byte tag header plus the size it declares, since that
        // size leaves the header out: 1026 + 10 = 1036. A size of 0 leaves just the header to
        // skip.
        long offset;
    } cases[] = {{2, 12}, {1026, 1036}, {0, 10}};
    for (const auto& c : cases) {
        std::string tag = "ID3\x03";
        // The zero bytes are appended as single characters, because a string literal would end at
        // the first of them.
        tag += '\0';
        tag += '\0';
        // The size is stored with seven bits in each byte, highest first. 1026 is 8 * 128 + 2, so
        // the bytes are 0, 0, 8, 2; a reader using eight bits a byte would get 2050 and land in
        // the wrong place.
        for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((c.size >> shift) & 0x7F);
        tag += std::string(static_cast<size_t>(c.size), '\0');
        std::string path = file("tagged.mp3");
        ASSERT_TRUE(writeBytes(path, tag + mp3));
        QVMp3Decoder d;
        ASSERT_TRUE(d.open(path.c_str())) << c.size;
        EXPECT_EQ(d.firstFrameOffset(), c.offset);
        EXPECT_EQ(decodeAll(d), plain) << c.size;
    }
}

TEST_F(Mp3DecoderTest, RealId3v2TagAgreesWithMpg123) {
    std::string wav = makeSignal("in.wav", 44100, 2);
    std::string mp3 = file("tagged.mp3");
    ASSERT_TRUE(run(
        "lame", "--quiet -t -b 128 --id3v2-only --pad-id3v2-size 3000 --tt 'Title' --ta Quavel '" +
                    wav + "' '" + mp3 + "'"));
    // Makes sure the tag is really at the front. Without it the comparison could pass on a file
    // that has nothing to skip.
    ASSERT_EQ(readBytes(mp3).substr(0, 3), "ID3");
    std::vector<int16_t> ours = decodeFile(mp3);
    std::vector<int16_t> reference = mpg123Reference(mp3);
    EXPECT_EQ(ours.size(), reference.size());
    // Two steps of difference are allowed, because two decoders may round the same sample
    // differently.
    EXPECT_LE(comparePcm(ours, reference).maxDiff, 2);
}

TEST_F(Mp3DecoderTest, OpenRefusesWhatItCannotPlay) {
    // Four header bytes and 413 zeros make the 417 bytes this header declares. The rows that
    // append this frame therefore fail because of what stands before it, not because it is
    // incomplete.
    std::string frame = header(0xFB, 0x90, 0x00) + std::string(413, '\0');
    struct {
        const char* what;
        // Rows with embedded zeros are built with an explicit length or count. The two layer II
        // rows hold more than a whole frame, 204 bytes for 182 and 904 for 835, so they are
        // refused for their mode and bit rate and not for missing data.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no header in the first 1024 bytes", std::string(1024, '\x11') + frame},
        {"free format", header(0xFB, 0x00, 0x00) + std::string(600, '\0')},
        {"bit-rate index 15", header(0xFB, 0xF0, 0x00) + std::string(600, '\0')},
        {"tag larger than the file", std::string("ID3\x03\0\0\x7F\x7F\x7F\x7F", 10) + frame},
        {"layer II stereo at 56 kbit/s", header(0xFD, 0x34, 0x00) + std::string(200, '\0')},
        {"layer II mono at 256 kbit/s", header(0xFD, 0xC4, 0xC0) + std::string(900, '\0')},
    };
    for (const auto& c : cases) {
        // A new decoder for each row, so that no state from one refusal can affect the next.
        QVMp3Decoder d;
        expectRefused(d, c.bytes, c.what);
    }
    QVMp3Decoder d;
    EXPECT_FALSE(d.open(file("missing.mp3").c_str()));
}

TEST_F(Mp3DecoderTest, AShortFileDeliversEveryFrame) {
    // Under the six-frame batch and under the refill size: nothing may be held back.
    for (double seconds : {0.03, 0.1, 0.2}) {
        std::string mp3 = encode("short.mp3", 44100, 1, "-m m -b 64", seconds);
        // The expected count comes from walking the headers in the file, independently of the
        // decoder under test.
        size_t frames = frameOffsets(readBytes(mp3)).size();
        ASSERT_GT(frames, 0u);
        // A mono frame is 2304 bytes of PCM, so pieces of 1000 bytes spread each frame over
        // several reads.
        std::vector<int16_t> ours = decodeFile(mp3, 1000);
        EXPECT_EQ(ours.size(), frames * 1152) << seconds;
        std::vector<int16_t> reference = mpg123Reference(mp3);
        EXPECT_EQ(ours.size(), reference.size()) << seconds;
        EXPECT_LE(comparePcm(ours, reference).maxDiff, 2) << seconds;
    }
}

TEST_F(Mp3DecoderTest, PieceSizesDoNotChangeTheBytes) {
    std::string mp3 = encode("a.mp3", 22050, 2, "-b 64");
    std::vector<int16_t> whole = decodeFile(mp3, 1 << 20);
    ASSERT_FALSE(whole.empty());
    // A stereo frame at this rate is 2304 bytes of PCM and six of them are 13824. The sizes fall
    // one byte below a frame, exactly on it and just past six, and 2303 also splits a 16-bit
    // sample between two reads.
    for (int chunk : {2, 6, 2303, 2304, 13826}) EXPECT_EQ(decodeFile(mp3, chunk), whole) << chunk;
}

TEST_F(Mp3DecoderTest, FramesThatGrowPastTheFirstStillDecode) {
    // A stream that starts at 32 kbit/s and goes on at 320 kbit/s, as a
    // variable-rate file can: the buffers must hold the largest frame.
    std::string low = readBytes(encode("low.mp3", 44100, 2, "-b 32 --resample 44.1", 0.3));
    // At 44.1 kHz the frames grow from 104 bytes at 32 kbit/s to 1044 at 320, or 1045 with
    // padding. Both parts must have the same sampling rate, since a change of rate ends the
    // stream.
    std::string high = readBytes(encode("high.mp3", 44100, 2, "-b 320", 1.0));
    std::string path = file("grow.mp3");
    ASSERT_TRUE(writeBytes(path, low + high));
    size_t frames = frameOffsets(low + high).size();
    // Seven-byte pieces cut through samples as well as frames.
    std::vector<int16_t> ours = decodeFile(path, 7);
    EXPECT_EQ(ours.size(), frames * 2304);
    std::vector<int16_t> reference = mpg123Reference(path);
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_LE(comparePcm(ours, reference).maxDiff, 2);
}

TEST_F(Mp3DecoderTest, TheStreamEndsWhereItsFormatOrSyncBreaks) {
    std::string mono = readBytes(encode("mono.mp3", 44100, 1, "-m m -b 64", 0.5));
    std::string stereo = readBytes(encode("stereo.mp3", 44100, 2, "-b 128", 0.5));
    std::string other = readBytes(encode("rate.mp3", 48000, 1, "-m m -b 64", 0.5));
    std::vector<size_t> at = frameOffsets(mono);
    ASSERT_GT(at.size(), 10u);
    // The offset of frame 10 is also the length of frames 0 to 9.
    std::string head = mono.substr(0, at[10]);  // ten whole frames
    std::vector<int16_t> all = decodeFile(file("mono.mp3"));
    // Mono frames give 1152 samples each, so the expected output is the first 11520 samples of the
    // undisturbed decode.
    std::vector<int16_t> tenFrames(all.begin(), all.begin() + 10 * 1152);
    // The garbage row goes on with good frames after the break, which shows that the decoder stops
    // instead of searching for the next header. The cut row keeps 100 bytes of a frame of at least
    // 208.
    struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"garbage", "\x01\x02\x03 garbage" + mono.substr(at[10])},
        {"channel count", stereo},
        {"sample rate", other},
        {"cut frame", mono.substr(at[10], 100)},
    };
    for (const auto& c : cases) {
        std::string path = file("joined.mp3");
        ASSERT_TRUE(writeBytes(path, head + c.tail));
        EXPECT_EQ(decodeFile(path), tenFrames) << c.what;
    }
}

TEST_F(Mp3DecoderTest, LayerTwoFrameWithoutItsPaddingBitIsTakenAsPadded) {
    // At 44.1 kHz some frames need the padding byte; an encoder that forgets
    // to say so must not end the stream.
    std::string wav = makeSignal("in.wav", 44100, 2);
    std::string mp2 = file("a.mp2");
    ASSERT_TRUE(run("twolame", "--quiet --padding -b 192 '" + wav + "' '" + mp2 + "'"));
    std::string bytes = readBytes(mp2);
    // The offsets are collected before the bits are cleared. Afterwards the headers would declare
    // one byte too few and a walk along them would lose its place.
    std::vector<size_t> at = frameOffsets(bytes);
    int cleared = 0;
    for (size_t pos : at)
        if (bytes[pos + 2] & 0x02) {
            // Only the flag changes; the extra byte stays in the stream. A frame of 627 bytes now
            // claims 626, and the next header is found one byte later than declared.
            bytes[pos + 2] = static_cast<char>(bytes[pos + 2] & ~0x02);
            ++cleared;
        }
    // Guards against a file with hardly any padded frames, on which the comparison would prove
    // little.
    ASSERT_GT(cleared, 10);
    std::string path = file("unpadded.mp2");
    ASSERT_TRUE(writeBytes(path, bytes));
    std::vector<int16_t> original = decodeFile(mp2);
    EXPECT_EQ(original.size(), at.size() * 2304);
    EXPECT_EQ(decodeFile(path), original);
}

TEST_F(Mp3DecoderTest, RewindStartsOverWithAnEmptyReservoir) {
    std::string mp3 = encode("a.mp3", 44100, 2, "-V 2");
    QVMp3Decoder d;
    ASSERT_TRUE(d.open(mp3.c_str()));
    std::vector<int16_t> first = decodeAll(d);
    ASSERT_FALSE(first.empty());
    for (int partial : {0, 5000, 1 << 20}) {
        // The extra byte keeps the buffer non-empty for a read of zero bytes, so its pointer is a
        // real one.
        std::vector<char> buffer(static_cast<size_t>(partial) + 1);
        d.read(buffer.data(), partial);
        d.rewind();
        std::vector<int16_t> again = decodeAll(d);
        // The sizes must agree before the ranges below are built. Those leave out 4608 values,
        // which are two stereo frames of 2304.
        ASSERT_EQ(again.size(), first.size()) << partial;
        // The synthesis history is kept, so only the first samples may differ.
        std::vector<int16_t> a(first.begin() + 4608, first.end()),
            b(again.begin() + 4608, again.end());
        EXPECT_EQ(a, b) << partial;
    }
}

TEST_F(Mp3DecoderTest, AFrameReachingBeforeTheDataHeldIsSilent) {
    // Cut into a variable-rate stream: its new first frames point back into
    // main data that is not there.
    std::string bytes = readBytes(encode("a.mp3", 44100, 2, "-V 0 -m s"));
    std::vector<size_t> at = frameOffsets(bytes);
    ASSERT_GT(at.size(), 30u);
    // Finds the first frame from index 10 on that borrows from earlier frames. Zero can mean "not
    // found", since the search never looks at the frame at offset 0.
    size_t cut = 0;
    for (size_t i = 10; i < at.size() && !cut; ++i) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at[i];
        // The back pointer has nine bits and starts right after the four header bytes: all of byte
        // 4, then the top bit of byte 5. Bytes 0x01 and 0x80 give 1 * 2 + 1 = 3.
        int mainDataBegin = p[4] << 1 | p[5] >> 7;  // no CRC in these frames
        if (mainDataBegin > 0) cut = at[i];
    }
    ASSERT_NE(cut, 0u);
    std::string path = file("cut.mp3");
    ASSERT_TRUE(writeBytes(path, bytes.substr(cut)));
    std::vector<int16_t> pcm = decodeFile(path);
    ASSERT_GE(pcm.size(), 2304u * 4);
    // A silent frame still takes its full length in the output, so the timing of what follows is
    // kept.
    EXPECT_EQ(pcm.size(), frameOffsets(bytes.substr(cut)).size() * 2304);
    for (size_t i = 0; i < 2304; ++i) ASSERT_EQ(pcm[i], 0) << i;
    bool sound = false;
    // The second frame is not checked for silence or sound, because it may also reach back into
    // missing data. Sound is required somewhere from the third frame on.
    for (size_t i = 2304 * 2; i < pcm.size() && !sound; ++i) sound = pcm[i] != 0;
    EXPECT_TRUE(sound);
}

}  // namespace
