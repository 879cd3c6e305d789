#pragma once
// A RIFF WAVE reader: the format record and the bytes of the "data" chunk,
// from a file or, when no such file exists, from a "WAVE" (or "WAV") resource.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/WaveFormat.h"

namespace plat {
class ResourceSource;
}

class QVWaveFile {
public:
    QVWaveFile() = default;
    QVWaveFile(const QVWaveFile&) = delete;
    QVWaveFile& operator=(const QVWaveFile&) = delete;
    ~QVWaveFile();

    // 0 on success, negative on failure. module, when given, is searched for a
    // resource of that name when no file of that name opens.
    int open(const char* name, const plat::ResourceSource* module = nullptr);
    // Reads at most the rest of the data chunk; *bytesRead says how much came.
    int read(void* buffer, uint32_t length, uint32_t* bytesRead);
    // Positions at the start of the data chunk.
    int reset();
    void close();

    bool isOpen() const { return m_open; }
    // The format; valid after a successful open. formatBytes is the whole
    // record as the file has it (18 + extraSize bytes, little-endian), with
    // the bytes per second made consistent as in format().
    const plat::WaveFormat* format() const;
    const std::vector<uint8_t>& formatBytes() const { return m_format; }
    uint32_t dataSize() const { return m_dataSize; }

private:
    bool readHeader();
    bool findChunk(const char id[4], uint64_t from, uint64_t end, uint64_t& offset, uint32_t& size);
    bool readAt(uint64_t offset, void* out, size_t length);
    size_t readSome(uint64_t offset, void* out, size_t length);

    FILE* m_file = nullptr;
    std::vector<uint8_t> m_memory;  // a resource's copy, when the sound came from one
    bool m_inMemory = false;
    bool m_open = false;
    uint64_t m_sourceSize = 0;
    uint64_t m_riffEnd = 0;
    uint64_t m_dataOffset = 0;
    uint32_t m_dataSize = 0;
    uint32_t m_dataRead = 0;
    std::vector<uint8_t> m_format;
    plat::WaveFormat m_head;
};
