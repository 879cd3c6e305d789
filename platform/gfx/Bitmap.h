#pragma once
// A picture in memory in the desktop's device-independent layout: rows
// bottom-up, each padded to 4 bytes, 1, 4, 8, 16 (5-5-5), 24 or 32 bits a
// pixel, with a colour table below 16 bits. It stands in for a DIB section:
// the memory is the bitmap's own (its first row on a 64-byte boundary), and
// device contexts draw straight into it.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Api.h"
#include "platform/gfx/BitmapInfo.h"
#include "platform/gfx/Geometry.h"

namespace plat {

class PLAT_API Bitmap {
public:
    // Pictures larger than this many bytes of pixels are refused.
    static constexpr int64_t kMaxPixelBytes = int64_t{256} << 20;

    // A zero-filled section as the header describes it (uncompressed, positive
    // height); the colour table is read from info below 16 bits, biClrUsed
    // entries or 2^bpp. Null for a header it cannot make.
    static std::unique_ptr<Bitmap> createDibSection(const BitmapInfo* info);
    // A 32-bit section of that size, as a screen-compatible bitmap.
    static std::unique_ptr<Bitmap> createCompatible(int width, int height);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitCount() const { return m_bpp; }
    int stride() const { return m_stride; }
    uint8_t* bits() { return m_bits; }
    const uint8_t* bits() const { return m_bits; }
    Rect rect() const { return Rect{0, 0, m_width, m_height}; }
    // What GetObject fills in (type 0, one plane).
    BitmapRecord record() const;

    // Row y counted from the top.
    uint8_t* row(int y) { return m_bits + static_cast<int64_t>(m_height - 1 - y) * m_stride; }
    const uint8_t* row(int y) const {
        return m_bits + static_cast<int64_t>(m_height - 1 - y) * m_stride;
    }

    const std::vector<RgbQuad>& colorTable() const { return m_colors; }
    // Replaces entries from start on; the table never grows past 2^bpp. Answers
    // the number of entries set.
    int setColorTable(int start, const RgbQuad* colors, int count);

    // The colour at (x, y), top-down; kInvalidColor outside the picture.
    ColorRef pixel(int x, int y) const;
    // Stores the colour, for indexed pictures as the nearest table entry.
    void setPixel(int x, int y, ColorRef color);
    // The stored form of a colour: the nearest entry index, a 5-5-5 value, or
    // the 0x00RRGGBB of 24 and 32 bits.
    uint32_t encode(ColorRef color) const;
    void setRaw(int x, int y, uint32_t value);
    // setRaw over every pixel of area that lies in the picture, a row at a time.
    void fillRaw(const Rect& area, uint32_t value);
    // The stored value at (x, y) (0 outside).
    uint32_t raw(int x, int y) const;

private:
    Bitmap() = default;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    int m_stride = 0;
    uint8_t* m_bits = nullptr;
    std::vector<RgbQuad> m_colors;
};

}  // namespace plat
