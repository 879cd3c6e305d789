#pragma once
// What a streamed channel reads PCM through; one implementation per file kind.
#include "platform/audio/WaveFormat.h"

class QVAudioDecoder {
public:
    enum Type { Wave = 1, OggVorbis = 2, Mp3 = 3 };

    QVAudioDecoder() = default;
    QVAudioDecoder(const QVAudioDecoder&) = delete;
    QVAudioDecoder& operator=(const QVAudioDecoder&) = delete;
    virtual ~QVAudioDecoder();

    virtual int type() const = 0;
    virtual bool open(const char* path) = 0;
    // The PCM format that read delivers; the caller clears the record first.
    virtual void getFormat(plat::WaveFormat* out) const = 0;
    virtual void close() = 0;
    // The next read starts at the beginning of the audio.
    virtual void rewind() = 0;
    // Bytes delivered, at most length; 0 or less at the end or on an error.
    virtual int read(void* buffer, int length) = 0;
};
