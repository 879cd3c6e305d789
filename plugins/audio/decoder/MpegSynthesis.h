#pragma once
// The polyphase synthesis filterbank of one channel: 32 subband samples in,
// 32 PCM samples out, with the history that links successive calls.
#include <cstdint>

class MpegSynthesis {
public:
    void reset();
    // Writes 32 samples to out, stride apart (2 for interleaved stereo).
    void run(const float* subbands, int16_t* out, int stride);

private:
    float m_v[1024] = {};
    int m_base = 0;
};
