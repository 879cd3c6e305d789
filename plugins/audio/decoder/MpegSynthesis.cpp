#include "plugins/audio/decoder/MpegSynthesis.h"

#include <cstring>

#include "plugins/audio/decoder/MpegTables.h"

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
    for (int m = 0; m < 32; ++m) {
        const float* c = t.dct[m];
        float sum = 0;
        for (int k = 0; k < 32; ++k) sum += c[k] * s[k];
        y[m] = sum;
    }
    for (int i = 0; i < 16; ++i) v[i] = y[16 + i];
    v[16] = 0;
    for (int i = 17; i < 48; ++i) v[i] = -y[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -y[i - 48];
    // U[i*64 + j] = V[i*128 + j] and U[i*64 + 32 + j] = V[i*128 + 96 + j]; each
    // run of 32 lies inside one 64-aligned block, so it never wraps.
    float sums[32] = {};
    for (int i = 0; i < 8; ++i) {
        const float* v0 = m_v + ((m_base + i * 128) & 1023);
        const float* v1 = m_v + ((m_base + i * 128 + 96) & 1023);
        const float* w0 = t.window + i * 64;
        const float* w1 = w0 + 32;
        for (int j = 0; j < 32; ++j) sums[j] += v0[j] * w0[j] + v1[j] * w1[j];
    }
    for (int j = 0; j < 32; ++j) {
        float sum = sums[j];
        float scaled = sum * 32768.0f;
        // NaN from a damaged frame falls to the last branch.
        int sample = scaled >= 32767.0f   ? 32767
                     : scaled > -32768.0f ? static_cast<int>(scaled)
                                          : -32768;
        out[j * stride] = static_cast<int16_t>(sample);
    }
}
