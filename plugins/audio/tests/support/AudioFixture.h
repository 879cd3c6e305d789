#pragma once
// Shared pieces of the decoder tests: a scratch folder, the Debian encoders
// and decoders that make the references, and the comparison of PCM.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/audio/decoder/QVAudioDecoder.h"

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    std::string file(const std::string& name) const { return m_dir + "/" + name; }
    // Runs a command line whose first word is a tool found on PATH; a missing
    // tool fails the test with its name.
    bool run(const std::string& tool, const std::string& arguments);
    // A test signal from sox: two tones, a sweep and some noise.
    std::string makeSignal(const std::string& name, int rate, int channels, double seconds = 1.5);
    // Writes bytes to a file and checks that the decoder refuses to open it
    // and then reads nothing.
    void expectRefused(QVAudioDecoder& decoder, const std::string& bytes, const std::string& what);
    // What mpg123 decodes from a file, every frame included.
    std::vector<int16_t> mpg123Reference(const std::string& path);

public:
    // The tool's path on PATH; empty when it is not installed.
    static std::string findTool(const std::string& tool);

private:
    std::string m_dir;
};

std::string readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::string& bytes);
std::vector<int16_t> toSamples(const std::string& bytes);
// Everything a decoder delivers, read in pieces of chunk bytes.
std::vector<int16_t> decodeAll(QVAudioDecoder& decoder, int chunk = 65536);

struct PcmMatch {
    size_t count = 0;
    int maxDiff = 0;
    double snrDb = 0;
};
PcmMatch comparePcm(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference);
