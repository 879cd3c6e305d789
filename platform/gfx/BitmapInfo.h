#pragma once
// The desktop's picture records, byte for byte: pictures and the picture
// plug-in interface exchange them, and BMP files carry them.
#include <cstdint>

namespace plat {

#pragma pack(push, 1)
struct BitmapFileHeader {  // 14 bytes, at the start of a BMP file
    uint16_t bfType = 0;   // "BM"
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;  // from the start of the file to the pixel rows
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == 14);

struct BitmapInfoHeader {  // 40 bytes
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: rows bottom-up
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};
static_assert(sizeof(RgbQuad) == 4);

// The header followed by its colour table (its length varies with the picture).
struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    RgbQuad bmiColors[1];
};

// What GetObject reports for a bitmap.
struct BitmapRecord {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 0;
    uint16_t bmBitsPixel = 0;
    void* bmBits = nullptr;
};

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM" little-endian

constexpr bool isSupportedBitCount(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// The length of one pixel row, padded to 4 bytes; -1 when it would overflow.
constexpr int64_t dibStride(int64_t width, int64_t bpp) {
    if (width < 0 || bpp <= 0 || width > (int64_t{1} << 31) / 32) return -1;
    return ((width * bpp + 31) / 32) * 4;
}

// 16-bit pixels are 5-5-5: red in bits 10-14, green 5-9, blue 0-4.
constexpr uint32_t rgb555ToColor(uint16_t p) {
    return ((p >> 10) & 0x1Fu) << 3 | (((p >> 5) & 0x1Fu) << 3) << 8 | ((p & 0x1Fu) << 3) << 16;
}
constexpr uint16_t colorToRgb555(uint32_t c) {
    return static_cast<uint16_t>(((c & 0xFF) >> 3) << 10 | (((c >> 8) & 0xFF) >> 3) << 5 |
                                 (((c >> 16) & 0xFF) >> 3));
}

}  // namespace plat
