#include "pluginbase/DibExtras.h"

#include <algorithm>
#include <cstring>

#include "foundation/QVDib.h"
#include "platform/text/Format.h"

namespace {

// The part of the copy inside both pictures; false when none is.
bool cut(const QVDib& dst, const QVDib& src, const plat::Point* srcPt, const plat::Point* dstPt,
         const plat::Size* size, plat::Point& s, plat::Point& d, plat::Size& sz) {
    if (!srcPt || !dstPt || !size || !dst.isValid() || !src.isValid()) return false;
    const int64_t x0 = std::max<int64_t>({0, -int64_t{srcPt->x}, -int64_t{dstPt->x}});
    const int64_t y0 = std::max<int64_t>({0, -int64_t{srcPt->y}, -int64_t{dstPt->y}});
    const int64_t x1 = std::min<int64_t>(
        {size->cx, int64_t{src.getWidth()} - srcPt->x, int64_t{dst.getWidth()} - dstPt->x});
    const int64_t y1 = std::min<int64_t>(
        {size->cy, int64_t{src.getHeight()} - srcPt->y, int64_t{dst.getHeight()} - dstPt->y});
    if (x1 <= x0 || y1 <= y0) return false;
    s = {static_cast<int32_t>(srcPt->x + x0), static_cast<int32_t>(srcPt->y + y0)};
    d = {static_cast<int32_t>(dstPt->x + x0), static_cast<int32_t>(dstPt->y + y0)};
    sz = {static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
    return true;
}

// Stored pixels are blue, green, red.
bool sameColor(const uint8_t* p, plat::ColorRef c) {
    return p[0] == plat::blueOf(c) && p[1] == plat::greenOf(c) && p[2] == plat::redOf(c);
}

}  // namespace

void copyTransparentShaded(QVDib* destination, const plat::Point* dstPt, const QVDib* source,
                           const plat::Point* srcPt, const plat::Size* size, plat::ColorRef key,
                           plat::ColorRef shadow) {
    plat::Point s, d;
    plat::Size sz;
    if (!destination || !source || !cut(*destination, *source, srcPt, dstPt, size, s, d, sz))
        return;
    key &= 0xFFFFFF;
    shadow &= 0xFFFFFF;
    const int bpp = destination->getBitCount();
    if (bpp == source->getBitCount() && (bpp == 24 || bpp == 32)) {
        const int bytes = bpp / 8;
        for (int j = 0; j < sz.cy; ++j) {
            const uint8_t* from = source->pixelAddress(s.x, s.y + j);
            uint8_t* to = destination->pixelAddress(d.x, d.y + j);
            for (int i = 0; i < sz.cx; ++i, from += bytes, to += bytes) {
                if (sameColor(from, key)) continue;
                if (sameColor(from, shadow)) {
                    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(to[c] >> 1);
                } else {
                    std::memcpy(to, from, static_cast<size_t>(bytes));
                }
            }
        }
        return;
    }
    plat::Bitmap* out = destination->getBitmap();
    for (int j = 0; j < sz.cy; ++j)
        for (int i = 0; i < sz.cx; ++i) {
            const plat::ColorRef c = source->getPixelColor(s.x + i, s.y + j) & 0xFFFFFF;
            if (c != key) out->setPixel(d.x + i, d.y + j, c);
        }
}

void copyHalfBright(QVDib* destination, const QVDib* source, const plat::Point* srcPt,
                    const plat::Point* dstPt, const plat::Size* size) {
    plat::Point s, d;
    plat::Size sz;
    if (!destination || !source || !cut(*destination, *source, srcPt, dstPt, size, s, d, sz))
        return;
    const int bpp = destination->getBitCount();
    if (bpp != source->getBitCount() || (bpp != 16 && bpp != 24 && bpp != 32)) return;
    const int bytes = bpp / 8;
    for (int j = 0; j < sz.cy; ++j) {
        const uint8_t* from = source->pixelAddress(s.x, s.y + j);
        uint8_t* to = destination->pixelAddress(d.x, d.y + j);
        for (int i = 0; i < sz.cx; ++i, from += bytes, to += bytes) {
            if (bpp == 16) {
                const uint16_t p = static_cast<uint16_t>(from[0] | (from[1] << 8));
                // Each 5-bit field shifted right by one, the top bit kept clear.
                const uint16_t h = static_cast<uint16_t>((p >> 1) & 0x3DEF);
                to[0] = static_cast<uint8_t>(h);
                to[1] = static_cast<uint8_t>(h >> 8);
            } else {
                for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(from[c] >> 1);
                if (bytes == 4) to[3] = from[3];
            }
        }
    }
}

bool loadResourceId(QVDib* picture, uint16_t id, const plat::ResourceSource* module) {
    if (!picture) return false;
    return picture->loadResource(plat::format("#%u", static_cast<unsigned>(id)).c_str(), module);
}
