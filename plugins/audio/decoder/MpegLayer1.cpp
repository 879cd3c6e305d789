// Layer I frames: 4-bit allocations, one scale factor per subband, twelve
// plain samples per subband.
#include <algorithm>

#include "plugins/audio/decoder/MpegBitReader.h"
#include "plugins/audio/decoder/MpegContext.h"
#include "plugins/audio/decoder/MpegTables.h"

bool mpegDecodeLayerI(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm) {
    const MpegHeader& h = ctx.frame;
    const MpegTables& t = mpegTables();
    size_t head = 4 + (h.protection ? 0 : 2);
    if (length < head) return false;
    MpegBitReader b(frame + head, length - head);
    int channels = ctx.info.channels;
    int bound = h.mode == 1 ? (h.modeExtension + 1) * 4 : 32;

    int bits[2][32] = {};  // bits per sample, 0 for none
    for (int sb = 0; sb < 32; ++sb) {
        for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
            int a = static_cast<int>(b.get(4));
            if (a == 15) return false;  // forbidden allocation
            bits[ch][sb] = a ? a + 1 : 0;
        }
        if (sb >= bound) bits[1][sb] = bits[0][sb];
    }
    int scf[2][32] = {};
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (bits[ch][sb]) scf[ch][sb] = static_cast<int>(b.get(6));
    int synthLimit = ctx.subbandLimit;
    // Each channel's samples in a row of their own, interleaved at the end.
    int16_t planar[2][384];
    int16_t* lane[2] = {channels == 1 ? pcm : planar[0], planar[1]};
    // The frame's twelve slots by subband, as the synthesis takes them.
    float slot[2][32][12] = {};
    for (int s = 0; s < 12; ++s) {
        for (int sb = 0; sb < 32; ++sb) {
            for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
                int n = bits[ch][sb];
                if (!n) continue;
                float x = (static_cast<float>(b.get(n)) + 1 - static_cast<float>(1 << (n - 1))) *
                          t.layer1Factor[n];
                if (sb >= synthLimit) continue;  // read, but silent
                if (sb < bound) {
                    slot[ch][sb][s] = x * t.scaleFactor[scf[ch][sb]];
                } else {
                    for (int c = 0; c < channels; ++c)
                        slot[c][sb][s] = x * t.scaleFactor[scf[c][sb]];
                }
            }
        }
    }
    for (int ch = 0; ch < channels; ++ch) ctx.synthesis[ch].run(&slot[ch][0][0], 12, 12, lane[ch]);
    if (channels == 2) mpegInterleave(planar[0], planar[1], pcm, 384);
    return true;
}
