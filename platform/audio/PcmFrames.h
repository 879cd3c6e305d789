#pragma once
// Sample helpers of the mixer (internal): one frame of 8-bit unsigned or
// 16-bit little-endian PCM as a stereo pair on the 16-bit scale, and linear
// interpolation between two samples.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/audio/WaveFormat.h"

namespace plat {

inline int32_t readSample(const uint8_t* p, uint16_t bits) {
    if (bits == 8) return (static_cast<int32_t>(p[0]) - 128) * 256;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline void readFrame(const WaveFormat& f, const uint8_t* p, int32_t out[2]) {
    out[0] = readSample(p, f.bitsPerSample);
    out[1] = f.channels == 2 ? readSample(p + f.bitsPerSample / 8, f.bitsPerSample) : out[0];
}

// One little-endian 16-bit sample.
inline int32_t readPcm16(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else {
        return readSample(p, 16);
    }
}

// frac: the position between a and b, 32.32 fixed point (below 1).
inline int32_t lerp(int32_t a, int32_t b, uint64_t frac) {
    return a +
           static_cast<int32_t>((static_cast<int64_t>(b - a) * static_cast<int64_t>(frac)) >> 32);
}

}  // namespace plat
