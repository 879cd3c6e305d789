#include <algorithm>
#include <cstring>

#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegLayer3Granule.h"
#include "plugins/audio/decoder/MpegLayer3Tables.h"
#include "plugins/audio/decoder/MpegTables.h"

void mpegLayer3Hybrid(MpegContext& ctx, const MpegGranule& g, int ch, float xr[576], int bandTable,
                      float out[18][32]) {
    const MpegTables& t = mpegTables();
    bool shortBlocks = g.windowSwitching && g.blockType == 2;
    float re[576];
    if (shortBlocks) {
        const int16_t* bs = kMpegBandsShort[bandTable];
        int first = 0;
        std::memset(re, 0, sizeof re);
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
    } else {
        std::memcpy(re, xr, sizeof re);
    }
    int aliasBands = shortBlocks ? (g.mixed ? 2 : 0) : 32;
    for (int sb = 1; sb < aliasBands; ++sb)
        for (int i = 0; i < 8; ++i) {
            float bu = re[18 * sb - 1 - i], bd = re[18 * sb + i];
            re[18 * sb - 1 - i] = bu * t.aliasCs[i] - bd * t.aliasCa[i];
            re[18 * sb + i] = bd * t.aliasCs[i] + bu * t.aliasCa[i];
        }
    for (int sb = 0; sb < 32; ++sb) {
        float* prev = ctx.overlap[ch][sb];
        if (sb >= ctx.subbandLimit) {
            for (int i = 0; i < 18; ++i) out[i][sb] = 0;
            std::memset(prev, 0, 18 * sizeof(float));
            continue;
        }
        const float* x = re + sb * 18;
        float z[36] = {};
        bool silent = true;
        for (int k = 0; k < 18 && silent; ++k) silent = x[k] == 0;
        if (silent) {
            // Nothing new: only the overlap from the last granule comes out.
            for (int i = 0; i < 18; ++i) {
                out[i][sb] = (sb & 1) && (i & 1) ? -prev[i] : prev[i];
                prev[i] = 0;
            }
            continue;
        }
        if (shortBlocks && !(g.mixed && sb < 2)) {
            for (int w = 0; w < 3; ++w)
                for (int i = 0; i < 12; ++i) {
                    float y = 0;
                    for (int k = 0; k < 6; ++k) y += x[w * 6 + k] * t.imdctShort[i][k];
                    z[6 + 6 * w + i] += y * t.imdctWindow[2][i];
                }
        } else {
            int type = g.windowSwitching && !(g.mixed && sb < 2) ? g.blockType : 0;
            if (type == 2) type = 0;
            const float* win = t.imdctWindow[type];
            for (int i = 0; i < 36; ++i) {
                float y = 0;
                for (int k = 0; k < 18; ++k) y += x[k] * t.imdctLong[i][k];
                z[i] = y * win[i];
            }
        }
        for (int i = 0; i < 18; ++i) {
            float v = z[i] + prev[i];
            prev[i] = z[18 + i];
            // Odd subbands come out spectrally inverted.
            out[i][sb] = (sb & 1) && (i & 1) ? -v : v;
        }
    }
}
