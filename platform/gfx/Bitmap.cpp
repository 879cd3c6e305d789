#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/gfx/PixelMemory.h"

namespace plat {

std::unique_ptr<Bitmap> Bitmap::createDibSection(const BitmapInfo* info) {
    if (!info) return nullptr;
    const BitmapInfoHeader& h = info->bmiHeader;
    if (h.biWidth <= 0 || h.biHeight <= 0 || !isSupportedBitCount(h.biBitCount)) return nullptr;
    if (h.biCompression != kBiRgb) return nullptr;
    const int64_t stride = dibStride(h.biWidth, h.biBitCount);
    if (stride <= 0 || stride > kMaxPixelBytes / h.biHeight) return nullptr;
    const size_t bytes = static_cast<size_t>(stride * h.biHeight);

    std::unique_ptr<Bitmap> bm(new Bitmap());
    bm->m_bits = allocatePixels<uint8_t>(bytes).release();
    if (!bm->m_bits) return nullptr;
    bm->m_width = h.biWidth;
    bm->m_height = h.biHeight;
    bm->m_bpp = h.biBitCount;
    bm->m_stride = static_cast<int>(stride);
    if (h.biBitCount <= 8) {
        const uint32_t full = 1u << h.biBitCount;
        const uint32_t used = (h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed;
        bm->m_colors.assign(info->bmiColors, info->bmiColors + used);
    }
    return bm;
}

std::unique_ptr<Bitmap> Bitmap::createCompatible(int width, int height) {
    BitmapInfo info{};
    info.bmiHeader.biSize = sizeof(BitmapInfoHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return createDibSection(&info);
}

Bitmap::~Bitmap() {
    freePixelBytes(m_bits);
}

BitmapRecord Bitmap::record() const {
    BitmapRecord r;
    r.bmType = 0;
    r.bmWidth = m_width;
    r.bmHeight = m_height;
    r.bmWidthBytes = m_stride;
    r.bmPlanes = 1;
    r.bmBitsPixel = static_cast<uint16_t>(m_bpp);
    r.bmBits = m_bits;
    return r;
}

int Bitmap::setColorTable(int start, const RgbQuad* colors, int count) {
    if (m_bpp > 8 || start < 0 || count <= 0 || !colors) return 0;
    const int full = 1 << m_bpp;
    if (start >= full) return 0;
    const int n = std::min(count, full - start);
    if (static_cast<int>(m_colors.size()) < start + n)
        m_colors.resize(static_cast<size_t>(start + n));
    std::memcpy(&m_colors[static_cast<size_t>(start)], colors,
                sizeof(RgbQuad) * static_cast<size_t>(n));
    return n;
}

ColorRef Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kInvalidColor;
    const uint8_t* r = row(y);
    uint32_t index = 0;
    switch (m_bpp) {
        case 1:
            index = (r[x >> 3] >> (7 - (x & 7))) & 1u;
            break;
        case 4:
            index = (x & 1) ? (r[x >> 1] & 0x0Fu) : (r[x >> 1] >> 4);
            break;
        case 8:
            index = r[x];
            break;
        case 16:
            return rgb555ToColor(static_cast<uint16_t>(r[x * 2] | (r[x * 2 + 1] << 8)));
        case 24:
            return rgb(r[x * 3 + 2], r[x * 3 + 1], r[x * 3]);
        case 32:
            return rgb(r[x * 4 + 2], r[x * 4 + 1], r[x * 4]);
        default:
            return kInvalidColor;
    }
    // An index past a short colour table reads as black, as the desktop does.
    if (index >= m_colors.size()) return 0;
    const RgbQuad& q = m_colors[index];
    return rgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

uint32_t Bitmap::encode(ColorRef color) const {
    switch (m_bpp) {
        case 16:
            return colorToRgb555(color);
        case 24:
        case 32:
            return static_cast<uint32_t>(redOf(color)) << 16 | greenOf(color) << 8 | blueOf(color);
        default:
            break;
    }
    // Nearest entry by squared distance; the first of equals wins.
    uint32_t best = 0;
    int64_t bestDist = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        const RgbQuad& q = m_colors[i];
        const int dr = q.rgbRed - redOf(color), dg = q.rgbGreen - greenOf(color),
                  db = q.rgbBlue - blueOf(color);
        const int64_t d = int64_t{dr} * dr + int64_t{dg} * dg + int64_t{db} * db;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<uint32_t>(i);
            if (d == 0) break;
        }
    }
    return best;
}

void Bitmap::setRaw(int x, int y, uint32_t v) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* r = row(y);
    switch (m_bpp) {
        case 1: {
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
            r[x >> 3] = static_cast<uint8_t>((v & 1u) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit));
            break;
        }
        case 4:
            if (x & 1)
                r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0u) | (v & 0x0Fu));
            else
                r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0Fu) | ((v & 0x0Fu) << 4));
            break;
        case 8:
            r[x] = static_cast<uint8_t>(v);
            break;
        case 16:
            r[x * 2] = static_cast<uint8_t>(v);
            r[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
            break;
        case 24:
            r[x * 3] = static_cast<uint8_t>(v);
            r[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
            r[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
            break;
        case 32:
            // The fourth byte is left as it is; no drawing writes it.
            r[x * 4] = static_cast<uint8_t>(v);
            r[x * 4 + 1] = static_cast<uint8_t>(v >> 8);
            r[x * 4 + 2] = static_cast<uint8_t>(v >> 16);
            break;
        default:
            break;
    }
}

uint32_t Bitmap::raw(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const uint8_t* r = row(y);
    switch (m_bpp) {
        case 1:
            return (r[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) ? (r[x >> 1] & 0x0Fu) : (r[x >> 1] >> 4);
        case 8:
            return r[x];
        case 16:
            return static_cast<uint32_t>(r[x * 2] | (r[x * 2 + 1] << 8));
        case 24:
            return static_cast<uint32_t>(r[x * 3] | (r[x * 3 + 1] << 8) | (r[x * 3 + 2] << 16));
        case 32:
            return static_cast<uint32_t>(r[x * 4] | (r[x * 4 + 1] << 8) | (r[x * 4 + 2] << 16));
        default:
            return 0;
    }
}

void Bitmap::fillRaw(const Rect& area, uint32_t v) {
    const Rect r = area.intersect(rect());
    if (r.isEmpty()) return;
    if (m_bpp < 8) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) setRaw(x, y, v);
        return;
    }
    const int step = m_bpp / 8;
    const size_t span = static_cast<size_t>(r.width()) * static_cast<size_t>(step);
    if (m_bpp == 32) {
        // Three bytes a pixel: the fourth is left as setRaw leaves it.
        const uint8_t b = static_cast<uint8_t>(v), g = static_cast<uint8_t>(v >> 8),
                      red = static_cast<uint8_t>(v >> 16);
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* p = row(y) + static_cast<size_t>(r.left) * 4;
            for (uint8_t* end = p + span; p != end; p += 4) {
                p[0] = b;
                p[1] = g;
                p[2] = red;
            }
        }
        return;
    }
    // The first row's span is one pixel doubled until full, the others copies of it.
    uint8_t* first = row(r.top) + static_cast<size_t>(r.left) * static_cast<size_t>(step);
    for (int i = 0; i < step; ++i) first[i] = static_cast<uint8_t>(v >> (8 * i));
    for (size_t done = static_cast<size_t>(step); done < span; done *= 2)
        std::memcpy(first + done, first, std::min(done, span - done));
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(row(y) + static_cast<size_t>(r.left) * static_cast<size_t>(step), first, span);
}

void Bitmap::setPixel(int x, int y, ColorRef color) {
    setRaw(x, y, encode(color));
}

}  // namespace plat
