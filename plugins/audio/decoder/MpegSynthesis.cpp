#include "plugins/audio/decoder/MpegSynthesis.h"

#include <cstring>

#include "plugins/audio/decoder/MpegTables.h"

namespace {

// The matrixing works on four time slots side by side: every step below is
// the same on each lane, so a step on one lane row is one vector operation.
using Lanes = float[32][4];

// One halving step on blocks of n: the sums of each block's mirrored inputs
// go to its first half, their scaled differences to its second half.
template <int n>
inline void halve(const Lanes in, Lanes out, const float* factor) {
    constexpr int h = n / 2;
    for (int block = 0; block < 32; block += n)
        for (int k = 0; k < h; ++k)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) {
                float a = in[block + k][l], b = in[block + n - 1 - k][l];
                out[block + k][l] = a + b;
                out[block + h + k][l] = (a - b) * factor[k];
            }
}

// The halving undone on blocks of n: a block holding the transforms E and O
// of its halves becomes E[0], O[0] + O[1], E[1], O[1] + O[2], ...,
// E[h - 1], O[h - 1].
template <int n>
inline void join(const Lanes in, Lanes out) {
    constexpr int h = n / 2;
    for (int block = 0; block < 32; block += n) {
        for (int m = 0; m < h; ++m)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) out[block + 2 * m][l] = in[block + m][l];
        for (int m = 0; m + 1 < h; ++m)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l)
                out[block + 2 * m + 1][l] = in[block + h + m][l] + in[block + h + m + 1][l];
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) out[block + n - 1][l] = in[block + n - 1][l];
    }
}

// y[m] = sum x[k] cos(m (2k + 1) pi / 64) on each lane: a DCT-II of 32
// points computed as an N-point DCT from two of N / 2 points, all the way
// down.
void dct32(const Lanes x, Lanes y, const float* factor) {
    Lanes a, b;
    halve<32>(x, a, factor);
    halve<16>(a, b, factor + 16);
    halve<8>(b, a, factor + 24);
    halve<4>(a, b, factor + 28);
    halve<2>(b, a, factor + 30);
    join<4>(a, b);
    join<8>(b, a);
    join<16>(a, b);
    join<32>(b, y);
}

}  // namespace

void MpegSynthesis::reset() {
    std::memset(m_v, 0, sizeof m_v);
    m_base = 0;
}

void MpegSynthesis::run(const float* in, int stride, int slots, int16_t* out) {
    const MpegTables& t = mpegTables();
    for (int first = 0; first < slots; first += 4) {
        Lanes x, y;
        for (int k = 0; k < 32; ++k)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) x[k][l] = in[k * stride + first + l];
        dct32(x, y, t.dctFactor);
        // Each slot's 64 history values are v[i] = y[16 + i]; only y[0..31]
        // are computed, since y[32] = 0, y[64 - m] = -y[m] and y[64 + m] =
        // -y[m]. Built on the lanes, then turned into one row per slot.
        float v[64][4];
        for (int i = 0; i < 16; ++i)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) v[i][l] = y[16 + i][l];
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) v[16][l] = 0;
        for (int i = 17; i < 48; ++i)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) v[i][l] = -y[48 - i][l];
        for (int i = 48; i < 64; ++i)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) v[i][l] = -y[i - 48][l];
        float rows[4][64];
        for (int i = 0; i < 64; ++i)
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) rows[l][i] = v[i][l];
        for (int l = 0; l < 4 && first + l < slots; ++l) window(rows[l], out + (first + l) * 32);
    }
}

// Takes a slot's 64 history values into the history and writes the slot's
// 32 samples.
void MpegSynthesis::window(const float* values, int16_t* out) {
    const MpegTables& t = mpegTables();
    m_base = (m_base - 64) & 1023;
    // Each block goes in twice, 1024 apart, so that the reads below never
    // wrap.
    float* v = m_v + m_base;
    std::memcpy(v, values, 64 * sizeof(float));
    std::memcpy(v + 1024, values, 64 * sizeof(float));
    // U[i*64 + j] = V[i*128 + j] and U[i*64 + 32 + j] = V[i*128 + 96 + j].
    // Four sums at a time through all eight steps, so that they stay in one
    // vector register.
    float sums[32];
    for (int j = 0; j < 32; j += 4) {
        float acc[4] = {};
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const float* a = v + i * 128 + j;
            const float* b = a + 96;
            const float* w0 = t.window + i * 64 + j;
            const float* w1 = w0 + 32;
#pragma GCC unroll 4
            for (int l = 0; l < 4; ++l) acc[l] += a[l] * w0[l] + b[l] * w1[l];
        }
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) sums[j + l] = acc[l];
    }
    for (int j = 0; j < 32; ++j) {
        // Saturated, then truncated toward zero; NaN from a damaged frame
        // fails the first comparison and comes out as -32768.
        float scaled = sums[j];
        float low = -32768.0f < scaled ? scaled : -32768.0f;
        float clamped = low < 32767.0f ? low : 32767.0f;
        out[j] = static_cast<int16_t>(static_cast<int>(clamped));
    }
}

void mpegInterleave(const int16_t* left, const int16_t* right, int16_t* out, int samples) {
    for (int i = 0; i < samples; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}
