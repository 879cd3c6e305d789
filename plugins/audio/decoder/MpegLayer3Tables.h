#pragma once
// Scale-factor band edges of layer III by sample rate: MPEG-1 44.1, 48 and
// 32 kHz, then MPEG-2 22.05, 24 and 16 kHz.
#include <cstdint>

extern const int16_t kMpegBandsLong[6][23];
extern const int16_t kMpegBandsShort[6][14];
extern const uint8_t kMpegPretab[22];
// MPEG-2 scale factors per group, by table, block kind (long, short, mixed)
// and group.
extern const uint8_t kMpegLsfBands[6][3][4];
