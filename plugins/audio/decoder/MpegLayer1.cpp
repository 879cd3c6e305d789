// Layer I frames: 4-bit allocations, one scale factor per subband, twelve
// plain samples per subband.
#include <algorithm>
#include <cstring>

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
    float slot[2][32];
    for (int s = 0; s < 12; ++s) {
        std::memset(slot, 0, sizeof slot);
        for (int sb = 0; sb < 32; ++sb) {
            for (int ch = 0; ch < (sb < bound ? channels : 1); ++ch) {
                int n = bits[ch][sb];
                if (!n) continue;
                float x = (static_cast<float>(b.get(n)) + 1 - static_cast<float>(1 << (n - 1))) *
                          t.layer1Factor[n];
                if (sb < bound) {
                    slot[ch][sb] = x * t.scaleFactor[scf[ch][sb]];
                } else {
                    for (int c = 0; c < channels; ++c) slot[c][sb] = x * t.scaleFactor[scf[c][sb]];
                }
            }
        }
        for (int ch = 0; ch < channels; ++ch) {
            for (int sb = synthLimit; sb < 32; ++sb) slot[ch][sb] = 0;
            ctx.synthesis[ch].run(slot[ch], pcm + s * 32 * channels + ch, channels);
        }
    }
    return true;
}
