#pragma once
// A RIFF WAVE reader (internal) over a file or over a whole file image in
// memory: the "fmt " chunk gives the format, the "data" chunk the samples.
// The input is outside data: every chunk size is checked against what is
// really there, and a data chunk that claims more is cut to the bytes present.
#include <cstdio>
#include <string>

#include "platform/audio/PcmSource.h"

namespace plat {

class WavReader : public PcmSource {
public:
    ~WavReader() override;

    // False with error set when the bytes are no playable PCM WAVE.
    bool openFile(const std::string& path, std::string& error);
    bool openMemory(std::string bytes, std::string& error);

    const WaveFormat& format() const override { return format_; }
    size_t read(uint8_t* out, size_t bytes) override;
    bool rewind() override;
    uint64_t dataSize() const { return dataSize_; }

private:
    bool parse(std::string& error);
    bool readAt(uint64_t offset, void* out, size_t bytes);
    size_t readSome(uint64_t offset, uint8_t* out, size_t bytes);

    std::FILE* file_ = nullptr;
    std::string memory_;
    uint64_t totalSize_ = 0;
    WaveFormat format_;
    uint64_t dataOffset_ = 0;
    uint64_t dataSize_ = 0;
    uint64_t position_ = 0;
};

}  // namespace plat
