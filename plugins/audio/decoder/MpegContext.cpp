#include "plugins/audio/decoder/MpegContext.h"

#include <algorithm>

#include "plugins/audio/decoder/MpegTables.h"

namespace {

// Frames of one stream keep its version, layer, sample rate and channel count;
// bit rate, padding and the stereo mode may change from frame to frame.
bool sameFormat(const MpegHeader& a, const MpegHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRateIndex == b.sampleRateIndex &&
           (a.mode == 3) == (b.mode == 3);
}

}  // namespace

bool mpegDecoderInit(MpegContext& ctx, const MpegHeader& header) {
    mpegAudioInit();
    MpegFrameInfo info;
    if (!mpegFrameInfo(header, info)) return false;
    ctx.header = header;
    ctx.frame = header;
    ctx.info = info;
    for (MpegSynthesis& s : ctx.synthesis) s.reset();
    std::fill(&ctx.overlap[0][0][0], &ctx.overlap[0][0][0] + 2 * 32 * 18, 0.0f);
    mpegResetReservoir(ctx);
    // The top subband stays silent; below it, those under the frequency limit.
    ctx.subbandLimit = std::min((header.sampleRate / 2 + 64 * 24000) / header.sampleRate, 31);
    switch (header.layer) {
        case MpegLayerIII:
            ctx.routine = header.version ? MpegContext::LayerIIIMpeg1 : MpegContext::LayerIIIMpeg2;
            return true;
        case MpegLayerII:
            ctx.routine = MpegContext::LayerII;
            return mpegLayerIISetup(ctx);
        case MpegLayerI:
            ctx.routine = MpegContext::LayerI;
            return true;
        default:
            ctx.routine = MpegContext::None;
            return false;
    }
}

void mpegResetReservoir(MpegContext& ctx) {
    ctx.reservoirFill = 0;
    ctx.reservoirStart = 0;
}

void mpegDecodeFrame(MpegContext& ctx, const uint8_t* bytes, size_t length, int16_t* pcm,
                     int& consumed, int& produced) {
    consumed = produced = 0;
    if (!bytes || length < 4 || !mpegIsSync(bytes) || ctx.routine == MpegContext::None) return;
    MpegHeader h = mpegDecodeHeader(bytes);
    if (!sameFormat(h, ctx.header)) return;
    int frameBytes = mpegFrameBytes(h);
    if (frameBytes <= 0 || static_cast<size_t>(frameBytes) > length) return;
    // Some encoders leave the padding bit clear on padded layer II frames: when
    // no sync follows the unpadded end, take the frame as padded.
    int extra = 0;
    if (h.layer == MpegLayerII && !h.padding && static_cast<size_t>(frameBytes) + 2 <= length &&
        !mpegIsSync(bytes + frameBytes))
        extra = 1;
    ctx.frame = h;
    bool ok = false;
    switch (ctx.routine) {
        case MpegContext::LayerIIIMpeg1:
        case MpegContext::LayerIIIMpeg2:
            ok = mpegDecodeLayerIII(ctx, bytes, static_cast<size_t>(frameBytes), pcm);
            break;
        case MpegContext::LayerII:
            ok = mpegDecodeLayerII(ctx, bytes, static_cast<size_t>(frameBytes), pcm);
            break;
        case MpegContext::LayerI:
            ok = mpegDecodeLayerI(ctx, bytes, static_cast<size_t>(frameBytes), pcm);
            break;
        default:
            break;
    }
    if (!ok) return;
    consumed = frameBytes + extra;
    produced = ctx.info.pcmBytesPerFrame;
}
