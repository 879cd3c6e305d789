#pragma once
// Reads the device-independent bitmaps of BMP files and bitmap resources. The
// data are untrusted: offsets, sizes and colour-table counts are checked
// against the buffer without overflow, and what the reader does not handle
// (compressed or top-down rows, headers other than the 40-byte one and its
// longer successors) is refused. 16- and 32-bit bit-field pictures are read
// through their masks into the plain 5-5-5 and blue-green-red layouts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/BitmapInfo.h"

struct BmpImage {
    plat::BitmapInfoHeader header;      // 40 bytes, BI_RGB
    std::vector<plat::RgbQuad> colors;  // below 16 bits
    const uint8_t* pixels = nullptr;    // height x stride bytes, bottom-up
    size_t pixelBytes = 0;
    std::vector<uint8_t> converted;  // holds the pixels of bit-field pictures
};

class BmpReader {
public:
    // A whole BMP file image: the 14-byte file header, then the picture.
    static bool readFile(const uint8_t* data, size_t length, BmpImage& out,
                         std::string* why = nullptr);
    // A packed picture: header, colour table (and masks), then the pixels.
    static bool readPacked(const uint8_t* data, size_t length, BmpImage& out,
                           std::string* why = nullptr);

private:
    // pixelOffset: where the rows start, or SIZE_MAX for right after the table.
    static bool read(const uint8_t* data, size_t length, size_t infoOffset, size_t pixelOffset,
                     BmpImage& out, std::string* why);
};
