#include "plugins/audio/decoder/MpegHeader.h"

namespace {

// kbit/s by [version][layer code - 1][index]; index 0 (free format) and 15 give 0.
constexpr int16_t kBitRates[2][3][16] = {
    // MPEG-2 lower sampling rates: layer III, II, I
    {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // MPEG-1: layer III, II, I
    {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
};

constexpr int32_t kSampleRates[2][4] = {{22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

int frameBytesFor(const MpegHeader& h, int bitRate, int padding) {
    if (h.sampleRate <= 0 || bitRate <= 0) return 0;
    switch (h.layer) {
        case MpegLayerI:
            return 4 * (12000 * bitRate / h.sampleRate) + 4 * padding;
        case MpegLayerII:
            return 144000 * bitRate / h.sampleRate + padding;
        case MpegLayerIII:
            return (h.version ? 144000 * bitRate / h.sampleRate
                              : 144000 * bitRate / h.sampleRate / 2) +
                   padding;
        default:
            return 0;
    }
}

}  // namespace

MpegHeader mpegDecodeHeader(const uint8_t* p) {
    MpegHeader h;
    h.version = (p[1] >> 3) & 1;
    h.layer = (p[1] >> 1) & 3;
    h.protection = p[1] & 1;
    h.bitRateIndex = p[2] >> 4;
    h.sampleRateIndex = (p[2] >> 2) & 3;
    h.padding = (p[2] >> 1) & 1;
    h.privateBit = p[2] & 1;
    h.mode = p[3] >> 6;
    h.modeExtension = (p[3] >> 4) & 3;
    h.copyright = (p[3] >> 3) & 1;
    h.original = (p[3] >> 2) & 1;
    h.emphasis = p[3] & 3;
    h.bitRate = h.layer ? kBitRates[h.version][h.layer - 1][h.bitRateIndex] : 0;
    h.sampleRate = kSampleRates[h.version][h.sampleRateIndex];
    return h;
}

bool mpegParseHeader(const uint8_t* bytes, size_t length, MpegHeader& out, int& offset) {
    if (!bytes || length < 4) return false;
    for (size_t i = 0; i + 4 <= length; ++i) {
        if (mpegIsSync(bytes + i)) {
            out = mpegDecodeHeader(bytes + i);
            offset = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int mpegSamplesPerFrame(const MpegHeader& h) {
    switch (h.layer) {
        case MpegLayerI:
            return 384;
        case MpegLayerII:
            return 1152;
        case MpegLayerIII:
            return h.version ? 1152 : 576;
        default:
            return 0;
    }
}

bool mpegFrameInfo(const MpegHeader& h, MpegFrameInfo& out) {
    int bytes = frameBytesFor(h, h.bitRate, 0);
    if (h.layer == 0 || bytes <= 0) return false;
    out.channels = h.mode == 3 ? 1 : 2;
    out.bitsPerSample = 16;
    out.sampleRate = h.sampleRate;
    out.frameBytes = bytes;
    out.frameBytesPadded = frameBytesFor(h, h.bitRate, 1);
    out.pcmBytesPerFrame = mpegSamplesPerFrame(h) * out.channels * 2;
    return true;
}

int mpegFrameBytes(const MpegHeader& h) {
    return frameBytesFor(h, h.bitRate, h.padding);
}

int mpegMaxFrameBytes(const MpegHeader& h) {
    if (h.layer == 0) return 0;
    return frameBytesFor(h, kBitRates[h.version][h.layer - 1][14], 1);
}
