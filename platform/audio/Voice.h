#pragma once
// One sound in the mix (internal to the audio room). The device calls mix
// with its lock held, on whichever thread renders the output.
#include <cstdint>

namespace plat {

class Voice {
public:
    virtual ~Voice() = default;
    // Adds frames of interleaved stereo at the device rate into acc (two
    // values a frame); false when the voice has ended and leaves the mix.
    virtual bool mix(int32_t* acc, uint32_t frames) = 0;

    // Kept by the device: true while the voice is in its list.
    bool inMix = false;
};

}  // namespace plat
