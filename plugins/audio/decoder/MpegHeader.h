#pragma once
// MPEG audio frame headers: finding one, decoding its fields, and the frame
// sizes they imply.
#include <cstddef>
#include <cstdint>

struct MpegHeader {
    int32_t version = 0;     // 1 MPEG-1, 0 MPEG-2 lower sampling rates
    int32_t layer = 0;       // 3 layer I, 2 layer II, 1 layer III, 0 reserved
    int32_t protection = 0;  // 0: a 16-bit CRC follows the header
    int32_t bitRateIndex = 0;
    int32_t sampleRateIndex = 0;
    int32_t padding = 0;
    int32_t privateBit = 0;
    int32_t mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int32_t modeExtension = 0;
    int32_t copyright = 0;
    int32_t original = 0;
    int32_t emphasis = 0;
    int32_t bitRate = 0;     // kbit/s; 0 for free format and index 15
    int32_t sampleRate = 0;  // Hz; 0 for the reserved index
};

struct MpegFrameInfo {
    int32_t channels = 0;  // 1 for single-channel streams, else 2
    int32_t bitsPerSample = 0;
    int32_t sampleRate = 0;
    int32_t frameBytes = 0;        // without padding
    int32_t frameBytesPadded = 0;  // with one padding unit
    int32_t pcmBytesPerFrame = 0;
};

enum MpegLayer { MpegLayerIII = 1, MpegLayerII = 2, MpegLayerI = 3 };

// The 12 sync bits at p (which must hold 2 bytes).
inline bool mpegIsSync(const uint8_t* p) {
    return p[0] == 0xFF && p[1] >= 0xF0;
}

// Decodes the fields of the 4 header bytes at p (no validity check).
MpegHeader mpegDecodeHeader(const uint8_t* p);
// The first frame header in bytes; offset is its position.
bool mpegParseHeader(const uint8_t* bytes, size_t length, MpegHeader& out, int& offset);
// Sizes for a header; false for a reserved layer, sample rate or bit rate.
bool mpegFrameInfo(const MpegHeader& header, MpegFrameInfo& out);
// Frame bytes for a header (padding included), 0 when it has no usable size.
int mpegFrameBytes(const MpegHeader& header);
// The largest frame, padding included, that any bit rate of this header's
// version, layer and sample rate gives.
int mpegMaxFrameBytes(const MpegHeader& header);
// Samples per channel in one frame.
int mpegSamplesPerFrame(const MpegHeader& header);
