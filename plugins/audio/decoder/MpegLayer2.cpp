#include "plugins/audio/decoder/MpegContext.h"

bool mpegLayerIISetup(MpegContext&) { return false; }
bool mpegDecodeLayerII(MpegContext&, const uint8_t*, size_t, int16_t*) { return false; }
