#pragma once
// MPEG audio (layers I to III, MPEG-1 and the lower sampling rates of MPEG-2)
// from a file, after an optional ID3v2 tag, as 16-bit PCM.
#include <cstdio>
#include <memory>
#include <vector>

#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/QVAudioDecoder.h"

class QVMp3Decoder : public QVAudioDecoder {
public:
    QVMp3Decoder();
    ~QVMp3Decoder() override;

    int type() const override { return Mp3; }
    bool open(const char* path) override;
    void getFormat(plat::WaveFormat* out) const override;
    void close() override;
    void rewind() override;
    int read(void* buffer, int length) override;

    // Where the audio starts after an ID3v2 tag at the file's start.
    static long skipId3Tag(FILE* file);
    long firstFrameOffset() const { return m_firstFrame; }

private:
    bool fillInput();
    void decodeOne();

    FILE* m_file = nullptr;
    std::unique_ptr<MpegContext> m_ctx;
    long m_firstFrame = 0;

    std::vector<uint8_t> m_input;
    size_t m_inPos = 0;
    size_t m_inCount = 0;
    size_t m_refillAt = 0;
    bool m_eof = false;    // the file has no more bytes
    bool m_ended = false;  // no further frame decodes

    std::vector<uint8_t> m_pcm;
    size_t m_pcmFill = 0;    // decoded bytes gathered
    size_t m_pcmOut = 0;     // bytes of them already handed out
    size_t m_deliverAt = 0;  // gathered bytes that make a batch
    bool m_batchReady = false;
};
