// Layer III frames: side information, the bit reservoir, scale factors,
// Huffman decoding and requantisation; the hybrid filterbank follows in
// MpegLayer3Hybrid.cpp.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "plugins/audio/decoder/MpegBitReader.h"
#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegHuffman.h"
#include "plugins/audio/decoder/MpegLayer3Granule.h"
#include "plugins/audio/decoder/MpegLayer3Tables.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

constexpr uint8_t kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                                  {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

struct SideInfo {
    int mainDataBegin = 0;
    int scfsi[2][4] = {};
    MpegGranule gr[2][2];
};

void readGranule(MpegBitReader& b, MpegGranule& g, bool mpeg1) {
    g.part23Length = static_cast<int>(b.get(12));
    g.bigValues = std::min(static_cast<int>(b.get(9)), 288);
    g.globalGain = static_cast<int>(b.get(8));
    g.scalefacCompress = static_cast<int>(b.get(mpeg1 ? 4 : 9));
    g.windowSwitching = static_cast<int>(b.get(1));
    if (g.windowSwitching) {
        g.blockType = static_cast<int>(b.get(2));
        g.mixed = static_cast<int>(b.get(1));
        g.table[0] = static_cast<int>(b.get(5));
        g.table[1] = static_cast<int>(b.get(5));
        g.table[2] = 0;
        for (int& s : g.subblockGain) s = static_cast<int>(b.get(3));
        // Block type 0 with window switching is forbidden; read it as long.
        g.region0 = g.blockType == 2 && !g.mixed ? 8 : 7;
        g.region1 = 20 - g.region0;
    } else {
        g.blockType = g.mixed = 0;
        for (int& t : g.table) t = static_cast<int>(b.get(5));
        g.region0 = static_cast<int>(b.get(4));
        g.region1 = static_cast<int>(b.get(3));
    }
    g.preflag = mpeg1 ? static_cast<int>(b.get(1)) : 0;
    g.scalefacScale = static_cast<int>(b.get(1));
    g.count1Table = static_cast<int>(b.get(1));
}

void readSideInfo(MpegBitReader& b, SideInfo& si, bool mpeg1, int channels) {
    si.mainDataBegin = static_cast<int>(b.get(mpeg1 ? 9 : 8));
    b.get(mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
    if (mpeg1)
        for (int ch = 0; ch < channels; ++ch)
            for (int& s : si.scfsi[ch]) s = static_cast<int>(b.get(1));
    for (int gr = 0; gr < (mpeg1 ? 2 : 1); ++gr)
        for (int ch = 0; ch < channels; ++ch) readGranule(b, si.gr[gr][ch], mpeg1);
}

void readScalefactorsMpeg1(MpegBitReader& b, MpegGranule& g, const MpegGranule* first,
                           const int scfsi[4]) {
    int slen1 = kSlen[0][g.scalefacCompress], slen2 = kSlen[1][g.scalefacCompress];
    if (g.windowSwitching && g.blockType == 2) {
        int sfb = 0;
        if (g.mixed) {
            for (; sfb < 8; ++sfb) g.scalefacLong[sfb] = static_cast<int>(b.get(slen1));
            sfb = 3;
        }
        for (; sfb < 12; ++sfb)
            for (int w = 0; w < 3; ++w)
                g.scalefacShort[sfb][w] = static_cast<int>(b.get(sfb < 6 ? slen1 : slen2));
        for (int w = 0; w < 3; ++w) g.scalefacShort[12][w] = 0;
        return;
    }
    static const int groups[5] = {0, 6, 11, 16, 21};
    for (int grp = 0; grp < 4; ++grp) {
        bool reuse = first && scfsi[grp];
        for (int sfb = groups[grp]; sfb < groups[grp + 1]; ++sfb)
            g.scalefacLong[sfb] =
                reuse ? first->scalefacLong[sfb] : static_cast<int>(b.get(grp < 2 ? slen1 : slen2));
    }
    g.scalefacLong[21] = 0;
}

void readScalefactorsMpeg2(MpegBitReader& b, MpegGranule& g, bool intensityRight) {
    int slen[4] = {};
    int table = 0;
    int sfc = g.scalefacCompress;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2,
            slen[3] = sfc & 3;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3;
            table = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3, slen[1] = sfc % 3;
            g.preflag = 1;
            table = 2;
        }
    } else {
        int isfc = sfc >> 1;
        if (isfc < 180) {
            slen[0] = isfc / 36, slen[1] = (isfc % 36) / 6, slen[2] = (isfc % 36) % 6;
            table = 3;
        } else if (isfc < 244) {
            isfc -= 180;
            slen[0] = (isfc % 64) >> 4, slen[1] = (isfc % 16) >> 2, slen[2] = isfc % 4;
            table = 4;
        } else {
            isfc -= 244;
            slen[0] = isfc / 3, slen[1] = isfc % 3;
            table = 5;
        }
    }
    int kind = g.windowSwitching && g.blockType == 2 ? (g.mixed ? 2 : 1) : 0;
    const uint8_t* counts = kMpegLsfBands[table][kind];
    // The values in transmission order, then spread over the bands.
    int values[45] = {};
    int limits[45] = {};  // the largest value of each one's width: no intensity position
    int n = 0;
    for (int grp = 0; grp < 4; ++grp)
        for (int i = 0; i < counts[grp] && n < 45; ++i) {
            limits[n] = (1 << slen[grp]) - 1;
            values[n++] = static_cast<int>(b.get(slen[grp]));
        }
    int k = 0;
    auto next = [&](int& value, int& limit) {
        value = k < n ? values[k] : 0;
        limit = k < n ? limits[k] : 0;
        ++k;
    };
    if (kind == 0) {
        for (int sfb = 0; sfb < 21; ++sfb) next(g.scalefacLong[sfb], g.isLimitLong[sfb]);
        g.scalefacLong[21] = 0;
        return;
    }
    int sfb = 0;
    if (kind == 2) {
        for (; sfb < 6; ++sfb) next(g.scalefacLong[sfb], g.isLimitLong[sfb]);
        sfb = 3;
    }
    for (; sfb < 12; ++sfb)
        for (int w = 0; w < 3; ++w) next(g.scalefacShort[sfb][w], g.isLimitShort[sfb][w]);
    for (int w = 0; w < 3; ++w) g.scalefacShort[12][w] = 0;
}

void decodeHuffman(MpegBitReader& b, MpegGranule& g, size_t end, const int16_t* bandsLong,
                   int is[576]) {
    int region1, region2;
    if (g.windowSwitching) {
        region1 = g.blockType == 2 && !g.mixed ? 36 : bandsLong[8];
        region2 = 576;
    } else {
        region1 = bandsLong[std::min(g.region0 + 1, 22)];
        region2 = bandsLong[std::min(g.region0 + g.region1 + 2, 22)];
    }
    int big = g.bigValues * 2;
    int edges[3] = {std::min(region1, big), std::min(region2, big), big};
    int i = 0;
    for (int r = 0; r < 3; ++r)
        if (edges[r] > i) {
            mpegHuffmanPairs(b, g.table[r], is + i, edges[r] - i);
            i = edges[r];
        }
    i += mpegHuffmanQuads(b, g.count1Table, is + i, 576 - i, end);
    std::fill(is + i, is + 576, 0);
    g.nonzero = i;
    b.seek(end);
}

void requantise(const MpegGranule& g, const int is[576], float xr[576], int bandTable, bool mpeg1) {
    const MpegTables& t = mpegTables();
    const int16_t* bl = kMpegBandsLong[bandTable];
    const int16_t* bs = kMpegBandsShort[bandTable];
    // Gains in quarter steps: 2^((global gain - 210) / 4) lowered by the
    // scale factor (in half or whole steps) and the subblock gain (in twos).
    int base = g.globalGain - 210 - MpegTables::kGainLowest;
    int shift = g.scalefacScale ? 2 : 1;
    auto gainOf = [&](int quarters) {
        return t.gain[std::clamp(base - quarters, 0,
                                 static_cast<int>(sizeof t.gain / sizeof t.gain[0]) - 1)];
    };
    auto band = [&](int from, int to, float gain) {
        to = std::min(to, g.nonzero);
        for (int i = from; i < to; ++i) {
            // The sign goes on as a bit: signs are random, so a branch on
            // them would miss half the time.
            int q = is[i];
            float v = t.pow43[std::min(q < 0 ? -q : q, 8206)] * gain;
            uint32_t sign = static_cast<uint32_t>(q) & 0x80000000u;
            xr[i] = std::bit_cast<float>(std::bit_cast<uint32_t>(v) | sign);
        }
    };
    std::memset(xr, 0, 576 * sizeof(float));
    bool shortBlocks = g.windowSwitching && g.blockType == 2;
    int longEnd = !shortBlocks ? 576 : g.mixed ? bl[mpeg1 ? 8 : 6] : 0;
    for (int sfb = 0; sfb < 22 && bl[sfb] < longEnd && bl[sfb] < g.nonzero; ++sfb) {
        int sf = g.scalefacLong[sfb] + (g.preflag ? kMpegPretab[sfb] : 0);
        band(bl[sfb], bl[sfb + 1], gainOf(sf << shift));
    }
    if (!shortBlocks) return;
    for (int sfb = g.mixed ? 3 : 0; sfb < 13 && bs[sfb] * 3 < g.nonzero; ++sfb) {
        int width = bs[sfb + 1] - bs[sfb];
        for (int w = 0; w < 3; ++w) {
            int start = bs[sfb] * 3 + w * width;
            band(start, start + width,
                 gainOf(8 * g.subblockGain[w] + (g.scalefacShort[sfb][w] << shift)));
        }
    }
}

// Appends the frame's main data to the reservoir, keeping what later frames
// may still reach back to.
void appendMainData(MpegContext& ctx, const uint8_t* data, int bytes) {
    if (bytes <= 0) return;
    if (ctx.reservoirFill + bytes > MpegContext::kReservoirBytes) {
        int keep = std::min(ctx.reservoirFill, 511);
        std::memmove(ctx.reservoir, ctx.reservoir + ctx.reservoirFill - keep,
                     static_cast<size_t>(keep));
        ctx.reservoirFill = keep;
    }
    bytes = std::min(bytes, MpegContext::kReservoirBytes - ctx.reservoirFill);
    std::memcpy(ctx.reservoir + ctx.reservoirFill, data, static_cast<size_t>(bytes));
    ctx.reservoirFill += bytes;
}

}  // namespace

bool mpegDecodeLayerIII(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm) {
    const MpegHeader& h = ctx.frame;
    bool mpeg1 = h.version == 1;
    int channels = ctx.info.channels;
    size_t sideBytes = mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    size_t headBytes = 4 + (h.protection ? 0 : 2);
    if (length < headBytes + sideBytes) return false;
    MpegBitReader sideBits(frame + headBytes, sideBytes);
    SideInfo si;
    readSideInfo(sideBits, si, mpeg1, channels);

    int held = ctx.reservoirFill;
    const uint8_t* mainData = frame + headBytes + sideBytes;
    int mainBytes = static_cast<int>(length - headBytes - sideBytes);
    appendMainData(ctx, mainData, mainBytes);
    int granules = mpeg1 ? 2 : 1;
    int samples = granules * 576;
    if (si.mainDataBegin > held || ctx.reservoirFill < mainBytes + si.mainDataBegin) {
        // The frame reaches back past what we hold (as after a rewind).
        std::memset(pcm, 0, static_cast<size_t>(samples * channels) * sizeof(int16_t));
        return true;
    }
    int start = ctx.reservoirFill - mainBytes - si.mainDataBegin;
    MpegBitReader bits(ctx.reservoir + start, static_cast<size_t>(ctx.reservoirFill - start));
    int bandTable = (mpeg1 ? 0 : 3) + h.sampleRateIndex;
    bool intensity = h.mode == 1 && (h.modeExtension & 1);

    int is[576];
    float xr[2][576];
    float out[32][20] = {};  // by subband, 18 slots and padding
    // Each channel's samples in a row of their own, interleaved at the end.
    int16_t planar[2][1152];
    int16_t* lane[2] = {channels == 1 ? pcm : planar[0], planar[1]};
    for (int gr = 0; gr < granules; ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            MpegGranule& g = si.gr[gr][ch];
            size_t part2Start = bits.position();
            if (mpeg1)
                readScalefactorsMpeg1(bits, g, gr ? &si.gr[0][ch] : nullptr, si.scfsi[ch]);
            else
                readScalefactorsMpeg2(bits, g, intensity && ch == 1);
            decodeHuffman(bits, g, part2Start + static_cast<size_t>(g.part23Length),
                          kMpegBandsLong[bandTable], is);
            requantise(g, is, xr[ch], bandTable, mpeg1);
        }
        if (channels == 2) mpegLayer3Stereo(ctx, si.gr[gr], xr, bandTable);
        for (int ch = 0; ch < channels; ++ch) {
            mpegLayer3Hybrid(ctx, si.gr[gr][ch], ch, xr[ch], bandTable, out);
            ctx.synthesis[ch].run(&out[0][0], 20, 18, lane[ch] + gr * 576);
        }
    }
    if (channels == 2) mpegInterleave(planar[0], planar[1], pcm, samples);
    return true;
}
