#include <algorithm>
#include <cstring>

#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegLayer3Granule.h"
#include "plugins/audio/decoder/MpegLayer3Tables.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

// The windowed 36-point IMDCT of one subband's 18 lines.
void imdctLong(const MpegTables& t, const float* x, int type, float z[36]) {
    // DCT-IV through a DCT-III of the sums of neighbouring lines, whose even
    // and odd inputs make two 9-point halves.
    float w[18];
    w[0] = x[0];
    for (int k = 1; k < 17; ++k) w[k] = x[k] + x[k - 1];  // whole vectors
    w[17] = x[17] + x[16];
    // Unrolled rows keep the sums in registers rather than memory.
    float even[12] = {}, odd[12] = {};
    for (int m = 0; m < 9; ++m) {
        float a = w[2 * m], b = w[2 * m + 1];
#pragma GCC unroll 12
        for (int n = 0; n < 12; ++n) even[n] += a * t.imdctEven[m][n];
#pragma GCC unroll 12
        for (int n = 0; n < 12; ++n) odd[n] += b * t.imdctOdd[m][n];
    }
    // y[n] (before the scale in imdctPost) is even + odd for n < 9, and
    // even - odd at 17 - n.
    const float* post = t.imdctPost[type == 2 ? 0 : type];
    for (int k = 0; k < 9; ++k) {
        float low = even[k] + odd[k];           // y[k]
        float high = even[8 - k] - odd[8 - k];  // y[9 + k]
        z[k] = high * post[k];
        z[17 - k] = high * post[17 - k];
        z[26 - k] = low * post[26 - k];
        z[27 + k] = low * post[27 + k];
    }
}

// The three windowed 12-point IMDCTs of a short block, overlapped in place.
void imdctShort(const MpegTables& t, const float* x, float z[36]) {
    for (int i = 0; i < 36; ++i) z[i] = 0;
    for (int w = 0; w < 3; ++w) {
        float y[12] = {};
        for (int k = 0; k < 6; ++k) {
            float v = x[w * 6 + k];
            for (int i = 0; i < 12; ++i) y[i] += v * t.imdctShort[k][i];
        }
        for (int i = 0; i < 12; ++i) z[6 + 6 * w + i] += y[i] * t.imdctWindow[2][i];
    }
}

// Spectral inversion of odd subbands: every other sample negated.
constexpr float kInversion[2][18] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1}};

// o = (z + prev) with the subband's inversion, and prev = the next half; the
// first 16 as whole vectors.
inline void overlapAdd(const float* z, const float* next, float* prev, const float* sign,
                       float* o) {
    for (int i = 0; i < 16; ++i) {
        o[i] = (z[i] + prev[i]) * sign[i];
        prev[i] = next[i];
    }
    for (int i = 16; i < 18; ++i) {
        o[i] = (z[i] + prev[i]) * sign[i];
        prev[i] = next[i];
    }
}

}  // namespace

void mpegLayer3Hybrid(MpegContext& ctx, const MpegGranule& g, int ch, float xr[576], int bandTable,
                      float out[32][20]) {
    const MpegTables& t = mpegTables();
    bool shortBlocks = g.windowSwitching && g.blockType == 2;
    float reordered[576];
    float* re = xr;  // long blocks work in place
    // Subbands that may hold a non-zero line once aliasing has spread the
    // lines below nonzero up to 8 lines into the next subband.
    int active = std::min((g.nonzero + 8 + 17) / 18, 32);
    if (shortBlocks) {
        re = reordered;
        active = 32;
        const int16_t* bs = kMpegBandsShort[bandTable];
        int first = 0;
        std::memset(re, 0, sizeof reordered);
        if (g.mixed) {
            std::memcpy(re, xr, 36 * sizeof(float));
            first = 3;
        }
        // Window-major lines within each band become, per subband, three runs
        // of six lines, one per window.
        for (int sfb = first; sfb < 13; ++sfb) {
            int width = bs[sfb + 1] - bs[sfb];
            for (int w = 0; w < 3; ++w)
                for (int f = 0; f < width; ++f) {
                    int j = bs[sfb] + f;
                    re[(j / 6) * 18 + w * 6 + j % 6] = xr[bs[sfb] * 3 + w * width + f];
                }
        }
    }
    active = std::min(active, ctx.subbandLimit);
    int aliasBands = shortBlocks ? (g.mixed ? 2 : 0) : active;
    for (int sb = 1; sb < aliasBands; ++sb)
        for (int i = 0; i < 8; ++i) {
            float bu = re[18 * sb - 1 - i], bd = re[18 * sb + i];
            re[18 * sb - 1 - i] = bu * t.aliasCs[i] - bd * t.aliasCa[i];
            re[18 * sb + i] = bd * t.aliasCs[i] + bu * t.aliasCa[i];
        }
    static const float kZeros[36] = {};
    for (int sb = 0; sb < 32; ++sb) {
        float* prev = ctx.overlap[ch][sb];
        float* o = out[sb];
        if (sb >= ctx.subbandLimit) {
            for (int i = 0; i < 18; ++i) o[i] = 0;
            std::memset(prev, 0, 18 * sizeof(float));
            continue;
        }
        if (sb >= active) {
            // Nothing new: only the overlap from the last granule comes out.
            overlapAdd(kZeros, kZeros, prev, kInversion[sb & 1], o);
            continue;
        }
        const float* x = re + sb * 18;
        float z[36];
        if (shortBlocks && !(g.mixed && sb < 2))
            imdctShort(t, x, z);
        else
            imdctLong(t, x, g.windowSwitching && !(g.mixed && sb < 2) ? g.blockType : 0, z);
        overlapAdd(z, z + 18, prev, kInversion[sb & 1], o);
    }
}
