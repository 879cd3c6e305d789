#include "plugins/audio/decoder/QVWaveFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/sys/File.h"
#include "platform/sys/Resource.h"

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

QVWaveFile::~QVWaveFile() {
    close();
}

int QVWaveFile::open(const char* name, const plat::ResourceSource* module) {
    close();
    if (!name) return -1;
    m_file = plat::fs::openFile(name, "rb");
    if (m_file) {
        if (std::fseek(m_file, 0, SEEK_END) != 0) {
            close();
            return -1;
        }
        long size = std::ftell(m_file);
        if (size < 0) {
            close();
            return -1;
        }
        m_sourceSize = static_cast<uint64_t>(size);
    } else {
        std::string_view bytes;
        if (!module || (!module->find("WAVE", name, bytes) && !module->find("WAV", name, bytes)))
            return -1;
        m_memory.assign(bytes.begin(), bytes.end());
        m_inMemory = true;
        m_sourceSize = m_memory.size();
    }
    if (!readHeader()) {
        close();
        return -2;
    }
    m_open = true;
    return 0;
}

bool QVWaveFile::readHeader() {
    uint8_t riff[12];
    if (!readAt(0, riff, sizeof riff)) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    // A RIFF size beyond the file (streamed or cut files) is held to the file.
    m_riffEnd = std::min<uint64_t>(8 + uint64_t{le32(riff + 4)}, m_sourceSize);

    uint64_t fmtOffset = 0;
    uint32_t fmtSize = 0;
    if (!findChunk("fmt ", 12, m_riffEnd, fmtOffset, fmtSize) || fmtSize < 16) return false;
    uint8_t head[18] = {};
    if (!readAt(fmtOffset, head, 16)) return false;
    uint16_t tag = le16(head);
    uint16_t extra = 0;
    if (tag != plat::WAVE_FORMAT_PCM && fmtSize >= 18) {
        if (!readAt(fmtOffset + 16, head + 16, 2)) return false;
        extra = le16(head + 16);
        if (extra > fmtSize - 18) return false;
    }
    m_format.assign(18 + size_t{extra}, 0);
    std::memcpy(m_format.data(), head, 16);
    m_format[16] = static_cast<uint8_t>(extra);
    m_format[17] = static_cast<uint8_t>(extra >> 8);
    if (extra && !readAt(fmtOffset + 18, m_format.data() + 18, extra)) return false;

    const uint8_t* f = m_format.data();
    m_head.formatTag = le16(f);
    m_head.channels = le16(f + 2);
    m_head.samplesPerSec = le32(f + 4);
    m_head.blockAlign = le16(f + 12);
    m_head.bitsPerSample = le16(f + 14);
    m_head.extraSize = extra;
    // Nothing can be played without whole sample frames of some size.
    if (m_head.channels == 0 || m_head.blockAlign == 0 || m_head.samplesPerSec == 0) return false;
    // The header's own figure is often wrong; the rate and frame size are not.
    m_head.avgBytesPerSec = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{m_head.samplesPerSec} * m_head.blockAlign, UINT32_MAX));
    for (int i = 0; i < 4; ++i)
        m_format[8 + i] = static_cast<uint8_t>(m_head.avgBytesPerSec >> (8 * i));
    return reset() == 0;
}

bool QVWaveFile::findChunk(const char id[4], uint64_t from, uint64_t end, uint64_t& offset,
                           uint32_t& size) {
    uint64_t pos = from;
    while (pos + 8 <= end) {
        uint8_t head[8];
        if (!readAt(pos, head, sizeof head)) return false;
        uint32_t chunkSize = le32(head + 4);
        if (std::memcmp(head, id, 4) == 0) {
            offset = pos + 8;
            // A chunk that says it runs past the end holds what is there.
            size = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, end - offset));
            return true;
        }
        pos += 8 + uint64_t{chunkSize} + (chunkSize & 1);
    }
    return false;
}

int QVWaveFile::reset() {
    if (!m_file && !m_inMemory) return -1;
    uint64_t offset = 0;
    uint32_t size = 0;
    if (!findChunk("data", 12, m_riffEnd, offset, size)) return -1;
    m_dataOffset = offset;
    m_dataSize = size;
    m_dataRead = 0;
    return 0;
}

int QVWaveFile::read(void* buffer, uint32_t length, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!m_open || (!buffer && length)) return -1;
    uint32_t want = std::min(length, m_dataSize - m_dataRead);
    size_t got = readSome(m_dataOffset + m_dataRead, buffer, want);
    m_dataRead += static_cast<uint32_t>(got);
    if (bytesRead) *bytesRead = static_cast<uint32_t>(got);
    return got == want ? 0 : -1;
}

void QVWaveFile::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_inMemory = false;
    m_open = false;
    m_sourceSize = m_riffEnd = m_dataOffset = 0;
    m_dataSize = m_dataRead = 0;
    m_format.clear();
    m_head = plat::WaveFormat{};
}

const plat::WaveFormat* QVWaveFile::format() const {
    return m_open ? &m_head : nullptr;
}

bool QVWaveFile::readAt(uint64_t offset, void* out, size_t length) {
    return readSome(offset, out, length) == length;
}

size_t QVWaveFile::readSome(uint64_t offset, void* out, size_t length) {
    if (offset >= m_sourceSize || length == 0) return 0;
    length = static_cast<size_t>(std::min<uint64_t>(length, m_sourceSize - offset));
    if (m_inMemory) {
        std::memcpy(out, m_memory.data() + offset, length);
        return length;
    }
    if (offset > static_cast<uint64_t>(LONG_MAX) ||
        std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(out, 1, length, m_file);
}
