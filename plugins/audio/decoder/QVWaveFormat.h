#pragma once
// The PCM format record a decoder hands to a channel, field for field the
// desktop platform's WAVEFORMATEX (18 bytes when packed).
#include <cstdint>

#pragma pack(push, 1)
struct QVWaveFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};
#pragma pack(pop)

static_assert(sizeof(QVWaveFormat) == 18);

constexpr uint16_t QV_WAVE_FORMAT_PCM = 1;
constexpr uint16_t QV_WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
