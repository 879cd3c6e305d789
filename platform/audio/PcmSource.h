#pragma once
// A decoder that delivers PCM for the mixer (internal): a WAV file or image,
// an MP3 file, a MIDI file through the synthesiser.
#include <cstddef>
#include <cstdint>

#include "platform/audio/WaveFormat.h"

namespace plat {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // A playable PCM format (isPlayablePcm).
    virtual const WaveFormat& format() const = 0;
    // Whole frames into out, at most bytes; 0 at the end or on an error.
    virtual size_t read(uint8_t* out, size_t bytes) = 0;
    // The next read starts again at the beginning.
    virtual bool rewind() = 0;
};

}  // namespace plat
