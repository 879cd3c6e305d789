#include "plugins/audio/tests/support/AudioFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/File.h"

AudioFixture::AudioFixture() : m_dir(plat::fs::makeTempDirectory("qvaudio")) {
    EXPECT_FALSE(m_dir.empty());
}

AudioFixture::~AudioFixture() {
    if (!m_dir.empty()) plat::fs::removeTree(m_dir);
}

std::string AudioFixture::findTool(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + tool;
        if (plat::fs::isFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

bool AudioFixture::run(const std::string& tool, const std::string& arguments) {
    std::string exe = findTool(tool);
    if (exe.empty()) {
        ADD_FAILURE() << tool << " is not installed (tools/test installs it)";
        return false;
    }
    std::string command = exe + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

std::string AudioFixture::makeSignal(const std::string& name, int rate, int channels,
                                     double seconds) {
    std::string path = file(name);
    char args[512];
    // Left and right get different tones; both a sweep and some noise.
    std::snprintf(args, sizeof args,
                  "-n -r %d -c %d -b 16 '%s' synth %.2f sine 440 sine 1250 synth %.2f sine mix "
                  "300-5000 synth %.2f pinknoise mix gain -6",
                  rate, channels, path.c_str(), seconds, seconds, seconds);
    run("sox", args);
    return path;
}

void AudioFixture::expectRefused(QVAudioDecoder& decoder, const std::string& bytes,
                                 const std::string& what) {
    std::string path = file("refused.bin");
    ASSERT_TRUE(writeBytes(path, bytes));
    EXPECT_FALSE(decoder.open(path.c_str())) << what;
    char buffer[64];
    EXPECT_LE(decoder.read(buffer, sizeof buffer), 0) << what;
    decoder.close();
}

std::vector<int16_t> AudioFixture::mpg123Reference(const std::string& path) {
    std::string raw = path + ".ref.raw";
    run("mpg123", "-q --no-gapless -O '" + raw + "' '" + path + "'");
    return toSamples(readBytes(raw));
}

std::string readBytes(const std::string& path) {
    std::string bytes;
    plat::fs::readFile(path, bytes);
    return bytes;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<int16_t> toSamples(const std::string& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return out;
}

std::vector<int16_t> decodeAll(QVAudioDecoder& decoder, int chunk) {
    std::string bytes;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    int n;
    while ((n = decoder.read(buffer.data(), chunk)) > 0)
        bytes.append(buffer.data(), static_cast<size_t>(n));
    return toSamples(bytes);
}

PcmMatch comparePcm(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference) {
    PcmMatch m;
    m.count = std::min(ours.size(), reference.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < m.count; ++i) {
        int d = ours[i] - reference[i];
        m.maxDiff = std::max(m.maxDiff, std::abs(d));
        signal += double(reference[i]) * reference[i];
        noise += double(d) * d;
    }
    m.snrDb = noise > 0 ? 10 * std::log10(signal / noise) : 200;
    return m;
}
