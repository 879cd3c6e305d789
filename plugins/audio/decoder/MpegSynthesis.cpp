#include "plugins/audio/decoder/MpegSynthesis.h"

#include <cstring>

#include "plugins/audio/decoder/MpegTables.h"

namespace {

// out[m] = sum in[k] cos(m (2k + 1) pi / 2N), from two of N / 2 points: the
// sums of mirrored inputs give the even outputs, their scaled differences the
// odd ones as neighbouring pairs.
template <int N>
inline void dct(const float* in, float* out, const float* factor) {
    constexpr int H = N / 2;
    float sum[H], diff[H], even[H], odd[H];
    for (int k = 0; k < H; ++k) {
        sum[k] = in[k] + in[N - 1 - k];
        diff[k] = (in[k] - in[N - 1 - k]) * factor[k];
    }
    dct<H>(sum, even, factor + H);
    dct<H>(diff, odd, factor + H);
    for (int m = 0; m < H; ++m) out[2 * m] = even[m];
    for (int m = 0; m < H - 1; ++m) out[2 * m + 1] = odd[m] + odd[m + 1];
    out[N - 1] = odd[H - 1];
}

template <>
inline void dct<1>(const float* in, float* out, const float*) {
    out[0] = in[0];
}

}  // namespace

void MpegSynthesis::reset() {
    std::memset(m_v, 0, sizeof m_v);
    m_base = 0;
}

void MpegSynthesis::run(const float* s, int16_t* out, int stride) {
    const MpegTables& t = mpegTables();
    m_base = (m_base - 64) & 1023;
    float* v = m_v + m_base;  // 64 new values; m_base is a multiple of 64
    // v[i] = y[16 + i] with y[m] = sum s[k] cos(m (2k + 1) pi / 64); only
    // y[0..31] need computing, since y[32] = 0, y[64 - m] = -y[m] and
    // y[64 + m] = -y[m].
    float y[32];
    dct<32>(s, y, t.dctFactor);
    for (int i = 0; i < 16; ++i) v[i] = y[16 + i];
    v[16] = 0;
    for (int i = 17; i < 48; ++i) v[i] = -y[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -y[i - 48];
    // U[i*64 + j] = V[i*128 + j] and U[i*64 + 32 + j] = V[i*128 + 96 + j]; each
    // run of 32 lies inside one 64-aligned block, so it never wraps.
    const float* v0[8];
    const float* v1[8];
    for (int i = 0; i < 8; ++i) {
        v0[i] = m_v + ((m_base + i * 128) & 1023);
        v1[i] = m_v + ((m_base + i * 128 + 96) & 1023);
    }
    // Four sums at a time through all eight steps, so that they stay in one
    // vector register.
    float sums[32];
    for (int j = 0; j < 32; j += 4) {
        float acc[4] = {};
        for (int i = 0; i < 8; ++i) {
            const float* a = v0[i] + j;
            const float* b = v1[i] + j;
            const float* w0 = t.window + i * 64 + j;
            const float* w1 = w0 + 32;
            for (int l = 0; l < 4; ++l) acc[l] += a[l] * w0[l] + b[l] * w1[l];
        }
        for (int l = 0; l < 4; ++l) sums[j + l] = acc[l];
    }
    int16_t pcm[32];
    for (int j = 0; j < 32; ++j) {
        float scaled = sums[j] * 32768.0f;
        // NaN from a damaged frame falls to the last branch.
        int sample = scaled >= 32767.0f   ? 32767
                     : scaled > -32768.0f ? static_cast<int>(scaled)
                                          : -32768;
        pcm[j] = static_cast<int16_t>(sample);
    }
    for (int j = 0; j < 32; ++j) out[j * stride] = pcm[j];
}
