#include "plugins/audio/decoder/QVMp3Decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/File.h"

QVMp3Decoder::QVMp3Decoder() : m_ctx(std::make_unique<MpegContext>()) {}

QVMp3Decoder::~QVMp3Decoder() {
    close();
}

long QVMp3Decoder::skipId3Tag(FILE* file) {
    uint8_t head[10];
    if (std::fseek(file, 0, SEEK_SET) != 0) return 0;
    long start = 0;
    if (std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head, "ID3", 3) == 0)
        start = 10 + (long{head[6] & 0x7F} << 21 | long{head[7] & 0x7F} << 14 |
                      long{head[8] & 0x7F} << 7 | long{head[9] & 0x7F});
    std::fseek(file, start, SEEK_SET);
    return start;
}

bool QVMp3Decoder::open(const char* path) {
    close();
    if (!path) return false;
    m_file = plat::fs::openFile(path, "rb");
    if (!m_file) return false;
    long start = skipId3Tag(m_file);
    uint8_t probe[1024];
    size_t got = std::fread(probe, 1, sizeof probe, m_file);
    MpegHeader header;
    int offset = 0;
    if (!mpegParseHeader(probe, got, header, offset) ||
        std::fseek(m_file, start + offset, SEEK_SET) != 0 || !mpegDecoderInit(*m_ctx, header)) {
        close();
        return false;
    }
    m_firstFrame = start + offset;
    // Sized for the largest frame the stream's layer, version and rate allow
    // (one byte more for layer II frames taken as padded), so frames that
    // grow in a variable-rate stream still fit.
    size_t maxFrame = static_cast<size_t>(mpegMaxFrameBytes(header)) + 1;
    m_input.assign(8 * maxFrame, 0);
    m_refillAt = 6 * maxFrame;
    size_t pcmFrame = static_cast<size_t>(m_ctx->info.pcmBytesPerFrame);
    m_pcm.assign(8 * pcmFrame, 0);
    m_deliverAt = 6 * pcmFrame;
    rewind();
    return true;
}

void QVMp3Decoder::getFormat(plat::WaveFormat* out) const {
    if (!out || !m_file) return;
    const MpegFrameInfo& info = m_ctx->info;
    *out = plat::pcmFormat(static_cast<uint32_t>(info.sampleRate),
                           static_cast<uint16_t>(info.channels),
                           static_cast<uint16_t>(info.bitsPerSample));
}

void QVMp3Decoder::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_input.clear();
    m_input.shrink_to_fit();
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_inPos = m_inCount = m_pcmFill = m_pcmOut = 0;
    m_eof = m_ended = m_batchReady = false;
}

void QVMp3Decoder::rewind() {
    if (!m_file) return;
    m_inPos = m_inCount = m_pcmFill = m_pcmOut = 0;
    m_eof = m_ended = m_batchReady = false;
    if (std::fseek(m_file, m_firstFrame, SEEK_SET) != 0) m_ended = true;
    mpegResetReservoir(*m_ctx);
}

bool QVMp3Decoder::fillInput() {
    if (m_eof) return false;
    std::memmove(m_input.data(), m_input.data() + m_inPos, m_inCount);
    m_inPos = 0;
    size_t got = std::fread(m_input.data() + m_inCount, 1, m_input.size() - m_inCount, m_file);
    if (got == 0) m_eof = true;
    m_inCount += got;
    return got > 0;
}

void QVMp3Decoder::decodeOne() {
    if (m_inCount <= m_refillAt) fillInput();
    int consumed = 0, produced = 0;
    mpegDecodeFrame(*m_ctx, m_input.data() + m_inPos, m_inCount,
                    reinterpret_cast<int16_t*>(m_pcm.data() + m_pcmFill), consumed, produced);
    if (produced <= 0 || static_cast<size_t>(consumed) > m_inCount) {
        m_ended = true;
        return;
    }
    m_inPos += static_cast<size_t>(consumed);
    m_inCount -= static_cast<size_t>(consumed);
    m_pcmFill += static_cast<size_t>(produced);
}

int QVMp3Decoder::read(void* buffer, int length) {
    if (!m_file || !buffer || length <= 0) return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t want = static_cast<size_t>(length);
    size_t delivered = 0;
    while (delivered < want) {
        if (m_batchReady) {
            size_t n = std::min(want - delivered, m_pcmFill - m_pcmOut);
            std::memcpy(out + delivered, m_pcm.data() + m_pcmOut, n);
            delivered += n;
            m_pcmOut += n;
            if (m_pcmOut == m_pcmFill) {
                m_batchReady = false;
                m_pcmFill = m_pcmOut = 0;
            }
            continue;
        }
        if (!m_ended) decodeOne();
        // A batch is six frames, or whatever was decoded when the stream ends.
        if (m_pcmFill >= m_deliverAt || (m_ended && m_pcmFill > 0))
            m_batchReady = true;
        else if (m_ended)
            break;
    }
    return static_cast<int>(delivered);
}
