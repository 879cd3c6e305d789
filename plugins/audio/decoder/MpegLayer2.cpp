// Layer II frames: bit allocation by the table the bit rate and mode select,
// scale-factor selection, grouped and plain samples, synthesis.
#include <algorithm>

#include "plugins/audio/decoder/MpegBitReader.h"
#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

// Quantisation classes by steps; 3, 5 and 9 steps come grouped in threes.
constexpr int kSteps[17] = {3,   5,    7,    9,    15,   31,    63,    127,  255,
                            511, 1023, 2047, 4095, 8191, 16383, 32767, 65535};
constexpr int kBits[17] = {5, 7, 3, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Rows of allocation classes by allocation code (code 0: no samples); -1 ends.
constexpr int8_t kRowA4a[16] = {-1, 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int8_t kRowA4b[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
constexpr int8_t kRowA3[8] = {-1, 0, 1, 2, 3, 4, 5, 16};
constexpr int8_t kRowA2[4] = {-1, 0, 1, 16};
constexpr int8_t kRowC4[16] = {-1, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int8_t kRowC3[8] = {-1, 0, 1, 3, 4, 5, 6, 7};
constexpr int8_t kRowL4[16] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int8_t kRowL2[4] = {-1, 0, 1, 3};

struct Band {
    int bits;  // allocation code bits
    const int8_t* row;
};

struct AllocTable {
    int subbands;
    Band band[30];
};

constexpr Band A4a{4, kRowA4a}, A4b{4, kRowA4b}, A3{3, kRowA3}, A2{2, kRowA2}, C4{4, kRowC4},
    C3{3, kRowC3}, L4{4, kRowL4}, L2{2, kRowL2};

// MPEG-1 tables a to d, then the one of the lower sampling rates.
const AllocTable kTables[5] = {
    {27, {A4a, A4a, A4a, A4b, A4b, A4b, A4b, A4b, A4b, A4b, A4b, A3, A3, A3,
          A3,  A3,  A3,  A3,  A3,  A3,  A3,  A3,  A3,  A2,  A2,  A2, A2}},
    {30, {A4a, A4a, A4a, A4b, A4b, A4b, A4b, A4b, A4b, A4b, A4b, A3, A3, A3, A3,
          A3,  A3,  A3,  A3,  A3,  A3,  A3,  A3,  A2,  A2,  A2,  A2, A2, A2, A2}},
    {8, {C4, C4, C3, C3, C3, C3, C3, C3}},
    {12, {C4, C4, C3, C3, C3, C3, C3, C3, C3, C3, C3, C3}},
    {30, {L4, L4, L4, L4, C3, C3, C3, C3, C3, C3, C3, L2, L2, L2, L2,
          L2, L2, L2, L2, L2, L2, L2, L2, L2, L2, L2, L2, L2, L2, L2}},
};

// The table for a frame, -1 for a bit rate the mode does not allow.
int selectTable(const MpegHeader& h) {
    if (!h.version) return 4;
    int channels = h.mode == 3 ? 1 : 2;
    if (channels == 1 && h.bitRate >= 224) return -1;
    if (channels == 2 && (h.bitRate == 32 || h.bitRate == 48 || h.bitRate == 56 || h.bitRate == 80))
        return -1;
    int perChannel = h.bitRate / channels;
    if (perChannel <= 48) return h.sampleRate == 32000 ? 3 : 2;
    if (perChannel <= 80) return 0;
    return h.sampleRate == 48000 ? 0 : 1;
}

}  // namespace

bool mpegLayerIISetup(MpegContext& ctx) {
    int table = selectTable(ctx.header);
    if (table < 0) return false;
    ctx.layer2Table = table;
    ctx.layer2Subbands = kTables[table].subbands;
    return true;
}

bool mpegDecodeLayerII(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm) {
    const MpegHeader& h = ctx.frame;
    int tableIndex = selectTable(h);
    if (tableIndex < 0) return false;
    const AllocTable& table = kTables[tableIndex];
    const MpegTables& t = mpegTables();
    size_t head = 4 + (h.protection ? 0 : 2);
    if (length < head) return false;
    MpegBitReader b(frame + head, length - head);
    int channels = ctx.info.channels;
    int limit = table.subbands;
    int bound = h.mode == 1 ? std::min((h.modeExtension + 1) * 4, limit) : limit;

    int alloc[2][32] = {};  // class index + 1, 0 for none
    for (int sb = 0; sb < limit; ++sb) {
        const Band& band = table.band[sb];
        for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch)
            alloc[ch][sb] = band.row[b.get(band.bits)] + 1;
        if (sb >= bound) alloc[1][sb] = alloc[0][sb];
    }
    int scfsi[2][32] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (alloc[ch][sb]) scfsi[ch][sb] = static_cast<int>(b.get(2));
    int scf[2][32][3] = {};
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            if (!alloc[ch][sb]) continue;
            int* s = scf[ch][sb];
            switch (scfsi[ch][sb]) {
                case 0:
                    for (int p = 0; p < 3; ++p) s[p] = static_cast<int>(b.get(6));
                    break;
                case 1:
                    s[0] = s[1] = static_cast<int>(b.get(6));
                    s[2] = static_cast<int>(b.get(6));
                    break;
                case 2:
                    s[0] = s[1] = s[2] = static_cast<int>(b.get(6));
                    break;
                default:
                    s[0] = static_cast<int>(b.get(6));
                    s[1] = s[2] = static_cast<int>(b.get(6));
                    break;
            }
        }
    int synthLimit = std::min(limit, ctx.subbandLimit);
    // The frame's 36 slots by subband, as the synthesis takes them; subbands
    // from synthLimit on stay silent.
    float slots[2][32][36] = {};
    // The codes of a granule in stream order, each with how it reads, where
    // its three samples go (both channels above the bound) and the factor of
    // each third of the frame (the class's step times the scale factor).
    struct Code {
        int bits;
        const float* ungroup;  // grouped classes: three values per code
        float offset;          // plain classes: the code of zero
        int targets;           // channels fed, 0 above the synthesis limit
        float* out[2];
        float factor[2][3];
    };
    Code codes[64];
    int count = 0;
    for (int sb = 0; sb < limit; ++sb)
        for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
            int cls = alloc[ch][sb] - 1;
            if (cls < 0) continue;
            Code& c = codes[count++];
            c.bits = kBits[cls];
            c.ungroup = cls == 0   ? &t.ungroup3[0][0]
                        : cls == 1 ? &t.ungroup5[0][0]
                        : cls == 3 ? &t.ungroup9[0][0]
                                   : nullptr;
            c.offset = static_cast<float>((kSteps[cls] - 1) / 2);
            c.targets = sb >= synthLimit ? 0 : sb < bound ? 1 : channels;
            for (int k = 0; k < c.targets; ++k) {
                int target = sb < bound ? ch : k;
                c.out[k] = slots[target][sb];
                for (int part = 0; part < 3; ++part)
                    c.factor[k][part] = t.layer2Factor[cls] * t.scaleFactor[scf[target][sb][part]];
            }
        }
    for (int gr = 0; gr < 12; ++gr) {
        int part = gr / 4;
        for (int n = 0; n < count; ++n) {
            const Code& c = codes[n];
            float v0, v1, v2;
            if (c.ungroup) {
                const float* u = c.ungroup + 3 * b.get(c.bits);
                v0 = u[0], v1 = u[1], v2 = u[2];
            } else if (c.bits > 10) {
                v0 = static_cast<float>(b.get(c.bits)) - c.offset;
                v1 = static_cast<float>(b.get(c.bits)) - c.offset;
                v2 = static_cast<float>(b.get(c.bits)) - c.offset;
            } else {
                // Three short codes in one read.
                uint32_t three = b.get(3 * c.bits);
                uint32_t mask = (1u << c.bits) - 1;
                v0 = static_cast<float>(three >> (2 * c.bits)) - c.offset;
                v1 = static_cast<float>(three >> c.bits & mask) - c.offset;
                v2 = static_cast<float>(three & mask) - c.offset;
            }
            for (int k = 0; k < c.targets; ++k) {
                float f = c.factor[k][part];
                float* out = c.out[k] + gr * 3;
                out[0] = v0 * f;
                out[1] = v1 * f;
                out[2] = v2 * f;
            }
        }
    }
    // Each channel's samples in a row of their own, interleaved at the end.
    int16_t planar[2][1152];
    for (int ch = 0; ch < channels; ++ch)
        ctx.synthesis[ch].run(&slots[ch][0][0], 36, 36, channels == 1 ? pcm : planar[ch]);
    if (channels == 2) mpegInterleave(planar[0], planar[1], pcm, 1152);
    return true;
}
