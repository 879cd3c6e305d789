#include "plugins/audio/decoder/MpegContext.h"

bool mpegDecodeLayerI(MpegContext&, const uint8_t*, size_t, int16_t*) { return false; }
