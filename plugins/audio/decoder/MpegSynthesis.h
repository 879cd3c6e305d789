#pragma once
// The polyphase synthesis filterbank of one channel: 32 subband samples in,
// 32 PCM samples out per time slot, with the history that links successive
// slots.
#include <cstdint>

class MpegSynthesis {
public:
    void reset();
    // Synthesises `slots` time slots in order and writes their 32 x slots
    // samples to out. Subband k of slot t is in[k * stride + t]; the matrixing
    // runs on four slots at once, so stride is a multiple of 4 and the lanes
    // past the last slot up to it are read (set them to 0) but not played.
    void run(const float* in, int stride, int slots, int16_t* out);

private:
    void window(const float* values, int16_t* out);

    // The last 16 slots' 64 matrixed values each, a ring held twice over.
    float m_v[2048] = {};
    int m_base = 0;
};

// Interleaves two channels' samples, left first, into out (2 x samples).
void mpegInterleave(const int16_t* left, const int16_t* right, int16_t* out, int samples);
