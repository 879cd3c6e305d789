#include "foundation/BmpReader.h"

#include <cstring>

#include "platform/gfx/Bitmap.h"

namespace {

bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Extracts a channel through its mask, scaled to bits wide.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1u)) ++shift;
        while (shift + width < 32 && ((m >> (shift + width)) & 1u)) ++width;
    }
    // A mask of scattered bits is refused by the caller.
    bool contiguous() const {
        return mask == 0 ||
               ((mask >> shift) == ((width == 32) ? 0xFFFFFFFFu : ((1u << width) - 1)));
    }
    uint32_t get(uint32_t v, int bits) const {
        if (!mask) return 0;
        uint32_t c = (v & mask) >> shift;
        if (width >= bits) return c >> (width - bits);
        // Widen by repeating the high bits, so full scale stays full scale.
        uint32_t out = 0;
        int have = 0;
        while (have < bits) {
            out = (out << width) | c;
            have += width;
        }
        return out >> (have - bits);
    }
};

}  // namespace

bool BmpReader::readFile(const uint8_t* data, size_t length, BmpImage& out, std::string* why) {
    if (!data || length < sizeof(plat::BitmapFileHeader)) return fail(why, "short file header");
    plat::BitmapFileHeader fh;
    std::memcpy(&fh, data, sizeof fh);
    if (fh.bfType != plat::kBmpMagic) return fail(why, "no BM mark");
    return read(data, length, sizeof fh, fh.bfOffBits, out, why);
}

bool BmpReader::readPacked(const uint8_t* data, size_t length, BmpImage& out, std::string* why) {
    return read(data, length, 0, SIZE_MAX, out, why);
}

bool BmpReader::read(const uint8_t* data, size_t length, size_t infoOffset, size_t pixelOffset,
                     BmpImage& out, std::string* why) {
    if (!data || infoOffset > length || length - infoOffset < sizeof(plat::BitmapInfoHeader))
        return fail(why, "short info header");
    plat::BitmapInfoHeader h;
    std::memcpy(&h, data + infoOffset, sizeof h);
    if (h.biSize < 40 || h.biSize > length - infoOffset) return fail(why, "bad header size");
    if (h.biWidth <= 0) return fail(why, "bad width");
    if (h.biHeight <= 0) return fail(why, "top-down or empty picture");
    if (!plat::isSupportedBitCount(h.biBitCount)) return fail(why, "bad bit count");
    const bool bitfields = h.biCompression == plat::kBiBitfields;
    if (h.biCompression != plat::kBiRgb &&
        !(bitfields && (h.biBitCount == 16 || h.biBitCount == 32)))
        return fail(why, "compressed picture");

    const int64_t stride = plat::dibStride(h.biWidth, h.biBitCount);
    if (stride <= 0 || stride > plat::Bitmap::kMaxPixelBytes / h.biHeight)
        return fail(why, "picture too large");
    const size_t pixelBytes = static_cast<size_t>(stride * h.biHeight);

    size_t pos = infoOffset + h.biSize;
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bitfields) {
        // A 40-byte header is followed by the three masks; longer headers hold them.
        const size_t at = infoOffset + 40;
        if (h.biSize == 40) {
            if (length - pos < 12) return fail(why, "short masks");
            pos += 12;
        } else if (h.biSize < 52) {
            return fail(why, "short masks");
        }
        for (int i = 0; i < 3; ++i) masks[i] = le32(data + at + 4 * i);
    }
    out.colors.clear();
    if (h.biBitCount <= 8) {
        const uint32_t full = 1u << h.biBitCount;
        if (h.biClrUsed > full) return fail(why, "colour count too large");
        const uint32_t count = h.biClrUsed ? h.biClrUsed : full;
        if ((length - pos) / 4 < count) return fail(why, "short colour table");
        out.colors.resize(count);
        std::memcpy(out.colors.data(), data + pos, count * 4);
        pos += count * 4;
    }
    if (pixelOffset == SIZE_MAX) pixelOffset = pos;
    // Rows that would start inside the header or the colour table are no rows.
    if (pixelOffset < pos) return fail(why, "pixel offset inside the header");
    if (pixelOffset > length || length - pixelOffset < pixelBytes)
        return fail(why, "short pixel data");

    out.header = plat::BitmapInfoHeader{};
    out.header.biSize = 40;
    out.header.biWidth = h.biWidth;
    out.header.biHeight = h.biHeight;
    out.header.biPlanes = 1;
    out.header.biBitCount = h.biBitCount;
    out.header.biCompression = plat::kBiRgb;
    out.header.biClrUsed = h.biBitCount <= 8 ? static_cast<uint32_t>(out.colors.size()) : 0;
    out.pixels = data + pixelOffset;
    out.pixelBytes = pixelBytes;
    out.converted.clear();
    if (!bitfields) return true;

    const Channel r(masks[0]), g(masks[1]), b(masks[2]);
    if (!r.contiguous() || !g.contiguous() || !b.contiguous()) return fail(why, "scattered masks");
    out.converted.assign(out.pixels, out.pixels + pixelBytes);
    for (int y = 0; y < h.biHeight; ++y) {
        uint8_t* row = out.converted.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < h.biWidth; ++x) {
            if (h.biBitCount == 16) {
                const uint32_t v = uint32_t{row[x * 2]} | uint32_t{row[x * 2 + 1]} << 8;
                const uint32_t p = r.get(v, 5) << 10 | g.get(v, 5) << 5 | b.get(v, 5);
                row[x * 2] = static_cast<uint8_t>(p);
                row[x * 2 + 1] = static_cast<uint8_t>(p >> 8);
            } else {
                const uint32_t v = le32(row + x * 4);
                row[x * 4] = static_cast<uint8_t>(b.get(v, 8));
                row[x * 4 + 1] = static_cast<uint8_t>(g.get(v, 8));
                row[x * 4 + 2] = static_cast<uint8_t>(r.get(v, 8));
                row[x * 4 + 3] = 0;
            }
        }
    }
    out.pixels = out.converted.data();
    return true;
}
