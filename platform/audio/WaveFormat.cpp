#include "platform/audio/WaveFormat.h"

namespace plat {

WaveFormat pcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
    WaveFormat f;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

bool isPlayablePcm(const WaveFormat& f) {
    if (f.formatTag != WAVE_FORMAT_PCM) return false;
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000) return false;
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace plat
