#pragma once
// The PCM format of a sound: the fields of the desktop's wave format record,
// which sound files and decoders describe their samples with.
#include <cstdint>

#include "platform/Api.h"

namespace plat {

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormat {
    uint16_t formatTag = WAVE_FORMAT_PCM;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// A consistent PCM format with the derived fields filled in.
PLAT_API WaveFormat pcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);
// What the mixer can play: PCM, 1 or 2 channels, 8-bit unsigned or 16-bit
// signed samples, a rate from 1000 to 384000 Hz and a matching block size.
PLAT_API bool isPlayablePcm(const WaveFormat& format);

}  // namespace plat
