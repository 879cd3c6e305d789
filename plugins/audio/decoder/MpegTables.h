#pragma once
// Tables every decoding context reads. They depend on constants only, so they
// are built once for the process and shared.
#include <cstdint>

extern const int32_t kMpegSynthesisWindow[512];

struct MpegTables {
    float window[512];       // synthesis window
    float dct[32][32];       // synthesis matrixing: cos(m (2k + 1) pi / 64)
    float layer1Factor[16];  // 2 / (2^n - 1), by bits per sample n
    float layer2Factor[17];  // 2 / steps, by quantisation class
    float scaleFactor[64];   // 2 * 2^(-i/3)
    float pow43[8207];       // i^(4/3)
    // Layer III gains 2^(e/4) by quarter-step exponent e, from kGainLowest on;
    // every gain a granule can name lies in it.
    static constexpr int kGainLowest = -400;
    float gain[448];
    float imdctLong[36][18];
    float imdctShort[12][6];
    float imdctWindow[4][36];  // long, start, short (first 12), stop
    float aliasCs[8];
    float aliasCa[8];
    float isRatio[7][2];       // intensity positions of MPEG-1: left and right factors
    float lsfRatio[2][32][2];  // MPEG-2: by intensity scale and position
};

// Builds the tables on first use (thread-safe) and fixes the set-up.
void mpegAudioInit();
const MpegTables& mpegTables();
