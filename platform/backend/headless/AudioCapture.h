#pragma once
// What the headless backend heard: the mixed output, rendered on the virtual
// clock. Tests start a capture, play, advance the clock and read the samples.
#include <cstdint>
#include <vector>

#include "platform/Api.h"

namespace plat::headless {

// Empties the capture and records from now on (only with the headless audio
// output, which the device takes while plat::Clock is virtual).
PLAT_API void startAudioCapture();
PLAT_API void stopAudioCapture();
// Everything recorded up to the present moment: interleaved stereo 16-bit
// samples at audioRate().
PLAT_API std::vector<int16_t> capturedAudio();
PLAT_API uint32_t audioRate();

}  // namespace plat::headless
