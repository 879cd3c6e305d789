#pragma once
// Tables every decoding context reads. They depend on constants only, so they
// are built once for the process and shared.
#include <cstdint>

extern const int32_t kMpegSynthesisWindow[512];

struct MpegTables {
    float window[512];  // synthesis window, scaled to 16-bit samples
    // The synthesis DCT-II of 32 points as halvings down to one point: for
    // each size N (32, 16, 8, 4, 2 in turn) its N / 2 factors
    // 1 / (2 cos((2k + 1) pi / 2N)).
    float dctFactor[31];
    float layer1Factor[16];  // 2 / (2^n - 1), by bits per sample n
    float layer2Factor[17];  // 2 / steps, by quantisation class
    float scaleFactor[64];   // 2 * 2^(-i/3)
    // Layer II codes of three grouped samples of 3, 5 and 9 steps: each
    // sample (the code's digits in base steps, lowest first) less the zero
    // step 1, 2 or 4. Every code the bits can hold is listed.
    float ungroup3[32][3];
    float ungroup5[128][3];
    float ungroup9[1024][3];
    float pow43[8207];  // i^(4/3)
    // Layer III gains 2^(e/4) by quarter-step exponent e, from kGainLowest on;
    // every gain a granule can name lies in it.
    static constexpr int kGainLowest = -400;
    float gain[448];
    // The 36-point IMDCT as an 18-point DCT-IV, itself a DCT-III of the sums
    // of neighbouring lines split into two 9-point halves (even and odd
    // inputs; columns padded to 12 so that each row is whole vectors).
    float imdctEven[9][12];  // cos(pi m (2n + 1) / 18)
    float imdctOdd[9][12];   // cos(pi (2m + 1)(2n + 1) / 36)
    // By block type (long, start, short, stop): the window with the sign the
    // DCT-IV symmetries give and the DCT-IV's 1 / (2 cos((2n + 1) pi / 72)).
    float imdctPost[4][36];
    float imdctShort[6][12];   // 12-point IMDCT, by line and output
    float imdctWindow[4][36];  // long, start, short (first 12), stop
    float aliasCs[8];
    float aliasCa[8];
    float isRatio[7][2];       // intensity positions of MPEG-1: left and right factors
    float lsfRatio[2][32][2];  // MPEG-2: by intensity scale and position
};

// Builds the tables on first use (thread-safe) and fixes the set-up.
void mpegAudioInit();
const MpegTables& mpegTables();
