#pragma once
// One decoding context: the stream's header and frame information, the layer
// III bit reservoir and overlap, and the synthesis history of both channels.
// Each decoder has its own, so several streams decode side by side.
#include <cstddef>
#include <cstdint>

#include "plugins/audio/decoder/MpegHeader.h"
#include "plugins/audio/decoder/MpegSynthesis.h"

struct MpegContext {
    enum Routine { None, LayerIIIMpeg1, LayerIIIMpeg2, LayerII, LayerI };

    MpegHeader header;  // the stream's format, fixed at set-up
    MpegFrameInfo info;
    MpegHeader frame;  // the header of the frame being decoded
    Routine routine = None;
    int subbandLimit = 0;  // subbands decoded and synthesised

    // Layer II allocation table of the stream.
    int layer2Table = 0;
    int layer2Subbands = 0;

    // The layer III main data of recent frames.
    static constexpr int kReservoirBytes = 6692 + 2 * 1441;
    uint8_t reservoir[kReservoirBytes] = {};
    int reservoirFill = 0;
    int reservoirStart = 0;

    float overlap[2][32][18] = {};
    MpegSynthesis synthesis[2];
};

// Takes the header's frame information and header as the context's own, clears
// the synthesis history and picks the frame routine; false when the layer
// cannot be set up for this stream (reserved values, a forbidden layer II
// combination).
bool mpegDecoderInit(MpegContext& ctx, const MpegHeader& header);

// Decodes the frame at bytes (length bytes available). consumed and produced
// are the frame's bytes and the PCM bytes written to pcm (which holds
// info.pcmBytesPerFrame); produced 0 means the frame was not decoded.
void mpegDecodeFrame(MpegContext& ctx, const uint8_t* bytes, size_t length, int16_t* pcm,
                     int& consumed, int& produced);

// Empties the bit reservoir (after a seek, the old main data no longer fits).
void mpegResetReservoir(MpegContext& ctx);

// The frame routines; each returns false when the frame cannot be decoded.
bool mpegDecodeLayerI(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm);
bool mpegDecodeLayerII(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm);
bool mpegDecodeLayerIII(MpegContext& ctx, const uint8_t* frame, size_t length, int16_t* pcm);
// Layer II set-up: picks the allocation table, false for a forbidden
// combination of bit rate and mode.
bool mpegLayerIISetup(MpegContext& ctx);
