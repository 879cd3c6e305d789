#include "platform/audio/WavReader.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/File.h"

namespace plat {
namespace {

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

WavReader::~WavReader() {
    if (file_) std::fclose(file_);
}

bool WavReader::openFile(const std::string& path, std::string& error) {
    file_ = fs::openFile(path, "rb");
    const int64_t size = fs::fileSize(path);
    if (!file_ || size < 0) {
        error = "the file cannot be opened";
        return false;
    }
    totalSize_ = static_cast<uint64_t>(size);
    return parse(error);
}

bool WavReader::openMemory(std::string bytes, std::string& error) {
    memory_ = std::move(bytes);
    totalSize_ = memory_.size();
    return parse(error);
}

size_t WavReader::readSome(uint64_t offset, uint8_t* out, size_t bytes) {
    if (offset >= totalSize_) return 0;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, totalSize_ - offset));
    if (!file_) {
        std::memcpy(out, memory_.data() + offset, n);
        return n;
    }
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, n, file_);
}

bool WavReader::readAt(uint64_t offset, void* out, size_t bytes) {
    return readSome(offset, static_cast<uint8_t*>(out), bytes) == bytes;
}

bool WavReader::parse(std::string& error) {
    uint8_t head[12];
    if (!readAt(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "the file is not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    bool haveData = false;
    uint64_t pos = 12;
    while (!(haveFormat && haveData) && pos + 8 <= totalSize_) {
        uint8_t chunk[8];
        if (!readAt(pos, chunk, sizeof chunk)) break;
        const uint64_t size = le32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t f[16];
            if (size < 16 || !readAt(body, f, sizeof f)) {
                error = "the format chunk is too short";
                return false;
            }
            format_.formatTag = le16(f);
            format_.channels = le16(f + 2);
            format_.samplesPerSec = le32(f + 4);
            format_.avgBytesPerSec = le32(f + 8);
            format_.blockAlign = le16(f + 12);
            format_.bitsPerSample = le16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataOffset_ = body;
            dataSize_ = std::min(size, totalSize_ - std::min(body, totalSize_));
            haveData = true;
        }
        // Chunks are padded to an even size.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
        return false;
    }
    if (!isPlayablePcm(format_)) {
        error = "the sound format is not supported";
        return false;
    }
    format_.avgBytesPerSec = format_.samplesPerSec * format_.blockAlign;
    dataSize_ -= dataSize_ % format_.blockAlign;
    position_ = 0;
    return true;
}

size_t WavReader::read(uint8_t* out, size_t bytes) {
    bytes -= bytes % format_.blockAlign;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, dataSize_ - position_));
    if (n == 0) return 0;
    const size_t got = readSome(dataOffset_ + position_, out, n);
    const size_t whole = got - got % format_.blockAlign;
    position_ += whole;
    return whole;
}

bool WavReader::rewind() {
    position_ = 0;
    return true;
}

}  // namespace plat
