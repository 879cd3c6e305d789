#pragma once
// One sound in the mix (internal to the audio room). The device calls mix
// with its lock held, on whichever thread renders the output.
#include <cstddef>
#include <cstdint>

namespace plat {

// Asks the memory for bytes about to be read.
inline void prefetch(const uint8_t* p, size_t bytes) {
#if defined(__GNUC__)
    for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(p + k);
#else
    (void)p;
    (void)bytes;
#endif
}

class Voice {
public:
    virtual ~Voice() = default;
    // Adds frames of interleaved stereo at the device rate into acc (two
    // values a frame); false when the voice has ended and leaves the mix.
    virtual bool mix(int32_t* acc, uint32_t frames) = 0;
    // Called for every voice before any mixes: a voice whose samples may have
    // left the cache since the last render asks for them now, so that they
    // arrive while the voices before it mix.
    virtual void prepare(uint32_t frames) const { (void)frames; }

    // Kept by the device: true while the voice is in its list.
    bool inMix = false;
};

}  // namespace plat
