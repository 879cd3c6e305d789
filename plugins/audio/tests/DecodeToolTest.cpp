// The command-line decoder: raw PCM out, exit status for what goes wrong.
#include <cstdio>
#include <cstring>

#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/tests/support/AudioFixture.h"

namespace {

class DecodeToolTest : public AudioFixture {
protected:
    int tool(const std::string& arguments) {
        std::string command =
            std::string(QV_TEST_BINARY_DIR) + "/bin/qvdecode " + arguments + " 2>/dev/null";
        int status = std::system(command.c_str());
        return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
    }
};

TEST_F(DecodeToolTest, WritesWhatTheDecoderDelivers) {
    std::string wav = makeSignal("a.wav", 32000, 2, 0.5);
    std::string raw = file("wav.raw");
    ASSERT_EQ(tool("'" + wav + "' '" + raw + "'"), 0);
    std::string soxRaw = file("sox.raw");
    ASSERT_TRUE(run("sox", "'" + wav + "' -t raw '" + soxRaw + "'"));
    EXPECT_EQ(readBytes(raw), readBytes(soxRaw));

    std::string mp3 = file("a.MP3");
    ASSERT_TRUE(run("lame", "--quiet -t -b 96 '" + wav + "' '" + mp3 + "'"));
    ASSERT_EQ(tool("'" + mp3 + "' '" + file("mp3.raw") + "'"), 0);
    QVMp3Decoder d;
    ASSERT_TRUE(d.open(mp3.c_str()));
    EXPECT_EQ(toSamples(readBytes(file("mp3.raw"))), decodeAll(d));
}

TEST_F(DecodeToolTest, ExitStatusSaysWhatFailed) {
    ASSERT_TRUE(writeBytes(file("junk.mp3"), std::string(3000, 'x')));
    ASSERT_TRUE(writeBytes(file("a.txt"), "text"));
    struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {"'" + file("junk.mp3") + "'", 2},
        {"'" + file("junk.mp3") + "' '" + file("o.raw") + "'", 1},
        {"'" + file("missing.wav") + "' '" + file("o.raw") + "'", 1},
        {"'" + file("a.txt") + "' '" + file("o.raw") + "'", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(tool(c.arguments), c.status) << c.arguments;
}

// A small tool starts as one: it loads the decoders' own libraries, not the
// platform library with the display, font and sound libraries behind it.
TEST_F(DecodeToolTest, LoadsNoDisplayFontOrSoundLibraries) {
    const std::string command =
        std::string("readelf -d ") + QV_TEST_BINARY_DIR + "/bin/qvdecode 2>/dev/null";
    std::string needed;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p))
            if (std::strstr(line, "(NEEDED)")) needed += line;
        pclose(p);
    }
    ASSERT_NE(needed.find("libc.so"), std::string::npos) << "no libraries read:\n" << needed;
    for (const char* library : {"libqvplatform", "libSDL2", "libX11", "libfreetype",
                                "libfontconfig", "libpulse", "libasound", "libmpg123"})
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
}

}  // namespace
