#pragma once
// The side information of one layer III granule and channel, and the steps
// that turn its requantised lines into PCM.
#include <cstdint>

struct MpegContext;

struct MpegGranule {
    int part23Length = 0;
    int bigValues = 0;
    int globalGain = 0;
    int scalefacCompress = 0;
    int windowSwitching = 0;
    int blockType = 0;
    int mixed = 0;
    int table[3] = {};
    int subblockGain[3] = {};
    int region0 = 0;
    int region1 = 0;
    int preflag = 0;
    int scalefacScale = 0;
    int count1Table = 0;

    // From the main data.
    int scalefacLong[22] = {};
    int scalefacShort[13][3] = {};
    int nonzero = 0;  // lines past this are zero
    // MPEG-2 right channel of intensity stereo: the value that marks a band
    // as not intensity-coded (MPEG-1 uses 7 throughout).
    int isLimitLong[22] = {};
    int isLimitShort[13][3] = {};
};

// Joint stereo of one granule over both channels' lines.
void mpegLayer3Stereo(const MpegContext& ctx, MpegGranule gr[2], float xr[2][576], int bandTable);
// Reorder, alias reduction, IMDCT with overlap, and frequency inversion: the
// 18 samples of each subband in out[subband][0..17] (the rest of each row,
// padding for the synthesis, is left alone).
void mpegLayer3Hybrid(MpegContext& ctx, const MpegGranule& gr, int ch, float xr[576], int bandTable,
                      float out[32][20]);
