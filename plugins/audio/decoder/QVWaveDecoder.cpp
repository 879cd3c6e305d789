#include "plugins/audio/decoder/QVWaveDecoder.h"

#include <cstring>

namespace {

constexpr uint16_t kFormatExtensible = 0xFFFE;

// The extensible format's sub-format for plain integer PCM.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

QVWaveDecoder::~QVWaveDecoder() {
    close();
}

bool QVWaveDecoder::open(const char* path) {
    return path && m_file.open(path, m_module) == 0;
}

void QVWaveDecoder::getFormat(plat::WaveFormat* out) const {
    const plat::WaveFormat* fmt = m_file.format();
    if (!out || !fmt) return;
    *out = *fmt;
    // Only the 18-byte head travels, so it must not claim extra bytes; an
    // extensible record that holds integer PCM is plain PCM in that head.
    const std::vector<uint8_t>& bytes = m_file.formatBytes();
    if (fmt->formatTag == kFormatExtensible && bytes.size() >= 18 + 22 &&
        std::memcmp(bytes.data() + 18 + 6, kPcmSubFormat, sizeof kPcmSubFormat) == 0)
        out->formatTag = plat::WAVE_FORMAT_PCM;
    out->extraSize = 0;
}

void QVWaveDecoder::close() {
    m_file.close();
}

void QVWaveDecoder::rewind() {
    m_file.reset();
}

int QVWaveDecoder::read(void* buffer, int length) {
    if (length <= 0 || !buffer) return 0;
    uint32_t got = 0;
    m_file.read(buffer, static_cast<uint32_t>(length), &got);
    return static_cast<int>(got);
}
