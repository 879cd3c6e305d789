// Joint stereo of layer III: mid/side, and intensity stereo in the bands above
// the right channel's last non-zero line, where the left channel carries the
// sum and each band's position sets the split.
#include <algorithm>
#include <cmath>

#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegLayer3Granule.h"
#include "plugins/audio/decoder/MpegLayer3Tables.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

struct IntensityBands {
    bool on[576] = {};
    float left[576] = {};
    float right[576] = {};
};

bool anyNonzero(const float* x, int from, int to) {
    for (int i = from; i < to; ++i)
        if (x[i] != 0) return true;
    return false;
}

class IntensityMap {
public:
    IntensityMap(const MpegHeader& h, const MpegGranule& right, IntensityBands& out)
        : m_mpeg1(h.version == 1), m_right(right), m_out(out) {
        const MpegTables& t = mpegTables();
        m_scale = right.scalefacCompress & 1;
        m_tables = &t;
    }
    // Marks lines from..to with the split of position pos (limit: no intensity).
    void mark(int from, int to, int pos, int limit) {
        if (m_mpeg1 ? pos >= 7 : pos == limit || pos >= 32) return;
        float l = m_mpeg1 ? m_tables->isRatio[pos][0] : m_tables->lsfRatio[m_scale][pos][0];
        float r = m_mpeg1 ? m_tables->isRatio[pos][1] : m_tables->lsfRatio[m_scale][pos][1];
        for (int i = from; i < to && i < 576; ++i) {
            m_out.on[i] = true;
            m_out.left[i] = l;
            m_out.right[i] = r;
        }
    }
    int limitLong(int sfb) const { return m_mpeg1 ? 7 : m_right.isLimitLong[sfb]; }
    int limitShort(int sfb, int w) const { return m_mpeg1 ? 7 : m_right.isLimitShort[sfb][w]; }

private:
    bool m_mpeg1;
    const MpegGranule& m_right;
    IntensityBands& m_out;
    int m_scale = 0;
    const MpegTables* m_tables = nullptr;
};

void mapLong(IntensityMap& map, const MpegGranule& g, const float* xr, const int16_t* bl,
             int lastSfb) {
    int top = 0;
    for (int i = bl[lastSfb] - 1; i >= 0 && !top; --i)
        if (xr[i] != 0) top = i + 1;
    for (int sfb = 0; sfb < lastSfb; ++sfb) {
        if (bl[sfb] < top) continue;
        // The last band has no position of its own and takes its neighbour's.
        int from = std::min(sfb, 20);
        map.mark(bl[sfb], bl[sfb + 1], g.scalefacLong[from], map.limitLong(from));
    }
}

void mapShort(IntensityMap& map, const MpegGranule& g, const float* xr, const int16_t* bs,
              int firstSfb) {
    for (int w = 0; w < 3; ++w) {
        int last = firstSfb - 1;
        for (int sfb = firstSfb; sfb < 13; ++sfb) {
            int width = bs[sfb + 1] - bs[sfb];
            int start = bs[sfb] * 3 + w * width;
            if (anyNonzero(xr, start, start + width)) last = sfb;
        }
        for (int sfb = last + 1; sfb < 13; ++sfb) {
            int width = bs[sfb + 1] - bs[sfb];
            int start = bs[sfb] * 3 + w * width;
            int from = std::min(sfb, 11);
            map.mark(start, start + width, g.scalefacShort[from][w], map.limitShort(from, w));
        }
    }
}

}  // namespace

void mpegLayer3Stereo(const MpegContext& ctx, MpegGranule gr[2], float xr[2][576], int bandTable) {
    const MpegHeader& h = ctx.frame;
    if (h.mode != 1) return;
    bool ms = h.modeExtension & 2;
    IntensityBands bands;
    if (h.modeExtension & 1) {
        const MpegGranule& g = gr[1];
        IntensityMap map(h, g, bands);
        const int16_t* bl = kMpegBandsLong[bandTable];
        const int16_t* bs = kMpegBandsShort[bandTable];
        if (!(g.windowSwitching && g.blockType == 2)) {
            mapLong(map, g, xr[1], bl, 22);
        } else if (!g.mixed) {
            mapShort(map, g, xr[1], bs, 0);
        } else {
            int longBands = h.version ? 8 : 6;
            if (anyNonzero(xr[1], bl[longBands], 576)) {
                mapShort(map, g, xr[1], bs, 3);
            } else {
                mapLong(map, g, xr[1], bl, longBands);
                mapShort(map, g, xr[1], bs, 3);
            }
        }
    }
    const float r = static_cast<float>(1.0 / std::sqrt(2.0));
    for (int i = 0; i < 576; ++i) {
        float a = xr[0][i], b = xr[1][i];
        if (bands.on[i]) {
            xr[0][i] = a * bands.left[i];
            xr[1][i] = a * bands.right[i];
        } else if (ms) {
            xr[0][i] = (a + b) * r;
            xr[1][i] = (a - b) * r;
        }
    }
    // Both channels' lines now come from both (or the left alone): zero
    // where both were.
    gr[0].nonzero = gr[1].nonzero = std::max(gr[0].nonzero, gr[1].nonzero);
}
