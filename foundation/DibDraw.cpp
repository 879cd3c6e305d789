// The drawing operations of QVDib: copies (plain, leaving out a key colour,
// blended), fills, darkening and the key-colour region. Same depths of 16, 24
// and 32 bits work on the pixel memory directly; other pairs go pixel by pixel
// through colours. Every operation cuts its rectangle to both pictures.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVRegionBuilder.h"

namespace {

using plat::ColorRef;

// The part of a copy that lies inside both pictures; false when none does.
bool cutCopy(const QVDib& dst, const QVDib& src, plat::Point& s, plat::Point& d, plat::Size& sz) {
    int64_t x0 = std::max<int64_t>({0, -int64_t{s.x}, -int64_t{d.x}});
    int64_t y0 = std::max<int64_t>({0, -int64_t{s.y}, -int64_t{d.y}});
    int64_t x1 =
        std::min<int64_t>({sz.cx, int64_t{src.getWidth()} - s.x, int64_t{dst.getWidth()} - d.x});
    int64_t y1 =
        std::min<int64_t>({sz.cy, int64_t{src.getHeight()} - s.y, int64_t{dst.getHeight()} - d.y});
    if (x1 <= x0 || y1 <= y0) return false;
    s = plat::Point{static_cast<int32_t>(s.x + x0), static_cast<int32_t>(s.y + y0)};
    d = plat::Point{static_cast<int32_t>(d.x + x0), static_cast<int32_t>(d.y + y0)};
    sz = plat::Size{static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
    return true;
}

bool directDepth(int bpp) {
    return bpp == 16 || bpp == 24 || bpp == 32;
}

// A source and destination prepared for a copy: cut, and when both are one
// picture, the source rows read into a buffer first so that overlapping
// copies see the original pixels.
struct CopyJob {
    plat::Point s, d;
    plat::Size sz;
    bool direct = false;
    int bpp = 0;
    std::vector<uint8_t> rows;     // aliasing, direct: the source rows
    std::vector<ColorRef> colors;  // aliasing, through colours: the source colours
    const QVDib* src = nullptr;

    bool prepare(const QVDib& dst, const QVDib* source, const plat::Point* srcPt,
                 const plat::Point* dstPt, const plat::Size* size) {
        if (!source || !srcPt || !dstPt || !size || !dst.isValid() || !source->isValid())
            return false;
        s = *srcPt;
        d = *dstPt;
        sz = *size;
        if (!cutCopy(dst, *source, s, d, sz)) return false;
        src = source;
        bpp = dst.getBitCount();
        direct = bpp == source->getBitCount() && directDepth(bpp);
        if (source != &dst) return true;
        if (direct) {
            const size_t n =
                static_cast<size_t>(sz.cx) * static_cast<size_t>(dst.getBytesPerPixel());
            rows.resize(n * static_cast<size_t>(sz.cy));
            for (int j = 0; j < sz.cy; ++j)
                std::memcpy(&rows[n * static_cast<size_t>(j)], source->pixelAddress(s.x, s.y + j),
                            n);
        } else {
            for (int j = 0; j < sz.cy; ++j)
                for (int i = 0; i < sz.cx; ++i)
                    colors.push_back(source->getPixelColor(s.x + i, s.y + j));
        }
        return true;
    }
    const uint8_t* srcRow(int j) const {
        if (!rows.empty())
            return &rows[static_cast<size_t>(j) * static_cast<size_t>(sz.cx) *
                         static_cast<size_t>(bpp / 8)];
        return src->pixelAddress(s.x, s.y + j);
    }
    ColorRef srcColor(int i, int j) const {
        if (!colors.empty())
            return colors[static_cast<size_t>(j) * static_cast<size_t>(sz.cx) +
                          static_cast<size_t>(i)];
        return src->getPixelColor(s.x + i, s.y + j);
    }
};

uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Whether a stored pixel has the key colour (16 bits: the whole value).
bool isKey(const uint8_t* p, int bpp, ColorRef key, uint16_t key16) {
    if (bpp == 16) return get16(p) == key16;
    return p[0] == plat::blueOf(key) && p[1] == plat::greenOf(key) && p[2] == plat::redOf(key);
}

// Row kernels for 24 and 32 bits, written without branches so that the
// compiler vectorises them: a keyed copy selects per pixel between source and
// destination, a blend weighs every byte.
// Marks the key pixels of a row (1) and the others (0), a pixel's three
// colour bytes compared as one word.
template <int Bytes>
void markKeys(uint8_t* __restrict marks, const uint8_t* __restrict from, int n, ColorRef key) {
    const uint32_t k =
        plat::blueOf(key) | plat::greenOf(key) << 8 | uint32_t{plat::redOf(key)} << 16;
    for (int i = 0; i < n; ++i) {
        const uint8_t* f = from + i * Bytes;
        marks[i] = (f[0] | f[1] << 8 | uint32_t{f[2]} << 16) == k;
    }
}

// Which of eight 24-bit pixels differ from the key (bit 3p for pixel p),
// from three words: a byte-wise compare with the key repeated over 24 bytes.
class KeyOctets {
public:
    explicit KeyOctets(ColorRef key) {
        uint8_t pattern[24];
        for (int i = 0; i < 24; i += 3) {
            pattern[i] = plat::blueOf(key);
            pattern[i + 1] = plat::greenOf(key);
            pattern[i + 2] = plat::redOf(key);
        }
        std::memcpy(key_, pattern, sizeof key_);
    }
    uint32_t others(const uint8_t* from) const {
        uint32_t bytes = 0;  // bit b: byte b differs from the key's
        for (int w = 0; w < 3; ++w) {
            uint64_t x;
            std::memcpy(&x, from + 8 * w, 8);
            x ^= key_[w];
            const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
            const uint64_t nonzero = (((x & low7) + low7) | x) & ~low7;
            bytes |= static_cast<uint32_t>(((nonzero >> 7) * 0x0102040810204080ull) >> 56)
                     << (8 * w);
        }
        return (bytes | bytes >> 1 | bytes >> 2) & kAll;
    }
    static constexpr uint32_t kAll = 0x249249;

private:
    uint64_t key_[3];
};

// A row's pixels that differ from the key, copied in runs: pictures on a key
// colour hold long runs of either.
template <int Bytes>
void copyRowLeavingOut(uint8_t* __restrict to, const uint8_t* __restrict from, int n, ColorRef key,
                       std::vector<uint8_t>& marks) {
    int i = 0;
    if constexpr (Bytes == 3 && std::endian::native == std::endian::little) {
        // Eight pixels at a time where they are all of one kind.
        const KeyOctets octets(key);
        for (; i + 8 <= n; i += 8) {
            const uint32_t others = octets.others(from + i * 3);
            if (others == 0) continue;
            if (others == KeyOctets::kAll) {
                std::memcpy(to + i * 3, from + i * 3, 24);
                continue;
            }
            for (int p = 0; p < 8; ++p)
                if (others >> (3 * p) & 1) std::memcpy(to + (i + p) * 3, from + (i + p) * 3, 3);
        }
        if (i == n) return;
    }
    const int rest = n - i;
    marks.resize(static_cast<size_t>(rest) + 8);
    uint8_t* m = marks.data();
    from += i * Bytes;
    to += i * Bytes;
    markKeys<Bytes>(m, from, rest, key);
    // Sentinels end every scan: a key past the end stops a run of others.
    std::memset(m + rest, 1, 8);
    i = 0;
    while (i < rest) {
        while (i < rest && m[i]) ++i;
        int j = i;
        // Eight at a time through the runs of others.
        for (uint64_t w; j + 8 <= rest && (std::memcpy(&w, m + j, 8), w == 0);) j += 8;
        while (!m[j]) ++j;
        if (j > i)
            std::memcpy(to + i * Bytes, from + i * Bytes, static_cast<size_t>(j - i) * Bytes);
        i = j;
    }
}

// Every colour byte weighed a of 256 from the source, the rest from the
// destination; key pixels keep the destination. A 32-bit pixel's fourth
// byte stays as it was.
template <int Bytes>
void blendRow(uint8_t* __restrict to, const uint8_t* __restrict from, int n, uint32_t a, uint32_t b,
              ColorRef key) {
    const uint8_t kb = plat::blueOf(key), kg = plat::greenOf(key), kr = plat::redOf(key);
    for (int i = 0; i < n; ++i) {
        const uint8_t* f = from + i * Bytes;
        uint8_t* t = to + i * Bytes;
        const uint8_t take =
            static_cast<uint8_t>(((f[0] == kb) & (f[1] == kg) & (f[2] == kr)) - 1);
        for (int c = 0; c < 3; ++c) {
            const uint8_t mixed = static_cast<uint8_t>(((f[c] * a) >> 8) + ((t[c] * b) >> 8));
            t[c] = static_cast<uint8_t>((mixed & take) | (t[c] & ~take));
        }
    }
}

// The unkeyed blend as one run of bytes, every product in 16 bits, which the
// compiler turns into wide multiplies; a 32-bit pixel's fourth byte stays.
template <int Bytes>
void blendRowAll(uint8_t* __restrict to, const uint8_t* __restrict from, int n, uint32_t a,
                 uint32_t b) {
    const uint16_t a16 = static_cast<uint16_t>(a), b16 = static_cast<uint16_t>(b);
    const int total = n * Bytes;
    for (int k = 0; k < total; ++k) {
        const uint16_t fromPart = static_cast<uint16_t>(from[k] * a16);
        const uint16_t toPart = static_cast<uint16_t>(to[k] * b16);
        const uint8_t mixed = static_cast<uint8_t>((fromPart >> 8) + (toPart >> 8));
        to[k] = Bytes == 4 && (k & 3) == 3 ? to[k] : mixed;
    }
}

// The unkeyed blend over a destination wholly of one colour: its weighed
// share is one three-byte pattern, laid out once for a row.
void blendRowOver(uint8_t* __restrict to, const uint8_t* __restrict from, int n, uint32_t a,
                  const uint8_t* __restrict groundPart) {
    const uint16_t a16 = static_cast<uint16_t>(a);
    const int total = n * 3;
    for (int k = 0; k < total; ++k)
        to[k] = static_cast<uint8_t>((static_cast<uint16_t>(from[k] * a16) >> 8) + groundPart[k]);
}

// Pixels that differ from the key are copied; the others are left out.
void copyLeavingOut(QVDib& dst, const CopyJob& job, ColorRef key) {
    plat::Bitmap* out = dst.getBitmap();
    if (job.direct) {
        const int bytes = job.bpp / 8;
        const uint16_t key16 = plat::colorToRgb555(key);
        std::vector<uint8_t> marks;
        for (int j = 0; j < job.sz.cy; ++j) {
            const uint8_t* from = job.srcRow(j);
            uint8_t* to = dst.pixelAddress(job.d.x, job.d.y + j);
            if (bytes == 3) {
                copyRowLeavingOut<3>(to, from, job.sz.cx, key, marks);
                continue;
            }
            if (bytes == 4) {
                copyRowLeavingOut<4>(to, from, job.sz.cx, key, marks);
                continue;
            }
            for (int i = 0; i < job.sz.cx; ++i, from += bytes, to += bytes)
                if (!isKey(from, job.bpp, key, key16))
                    std::memcpy(to, from, static_cast<size_t>(bytes));
        }
        return;
    }
    for (int j = 0; j < job.sz.cy; ++j)
        for (int i = 0; i < job.sz.cx; ++i) {
            const ColorRef c = job.srcColor(i, j);
            if (c != key) out->setPixel(job.d.x + i, job.d.y + j, c);
        }
}

// Each rectangle of a picture cut to it; false when nothing is left.
bool cutRect(const QVDib& pic, const plat::Rect* rect, plat::Rect& out) {
    if (!rect || !pic.isValid()) return false;
    out = rect->intersect(pic.getRect());
    return !out.isEmpty();
}

}  // namespace

bool QVDib::clipRects(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                      plat::Size* size) const {
    if (!source || !srcPt || !dstPt || !size || size->cx < 0 || size->cy < 0) return false;
    auto inside = [](const plat::Point& p, const plat::Size& s, int w, int h) {
        return p.x >= 0 && p.y >= 0 && int64_t{p.x} + s.cx <= w && int64_t{p.y} + s.cy <= h;
    };
    return inside(*dstPt, *size, getWidth(), getHeight()) &&
           inside(*srcPt, *size, source->getWidth(), source->getHeight());
}

void QVDib::copy(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                 const plat::Size* size) {
    CopyJob job;
    if (!job.prepare(*this, source, srcPt, dstPt, size)) return;
    if (job.direct) {
        const size_t n = static_cast<size_t>(job.sz.cx) * static_cast<size_t>(m_bytesPerPixel);
        for (int j = 0; j < job.sz.cy; ++j)
            std::memcpy(pixelAddress(job.d.x, job.d.y + j), job.srcRow(j), n);
        return;
    }
    for (int j = 0; j < job.sz.cy; ++j)
        for (int i = 0; i < job.sz.cx; ++i)
            m_bitmap->setPixel(job.d.x + i, job.d.y + j, job.srcColor(i, j));
}

void QVDib::copyTransparent(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                            const plat::Size* size, plat::ColorRef key) {
    CopyJob job;
    if (job.prepare(*this, source, srcPt, dstPt, size)) copyLeavingOut(*this, job, key & 0xFFFFFFu);
}

// One rule at every depth: the pixels that differ from the key are taken, so
// a face drawn with the key white shows what lies behind its white parts.
void QVDib::copyMask(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                     const plat::Size* size, plat::ColorRef key, int) {
    CopyJob job;
    if (job.prepare(*this, source, srcPt, dstPt, size)) copyLeavingOut(*this, job, key & 0xFFFFFFu);
}

namespace {

void blend(QVDib& dst, const CopyJob& job, ColorRef key, int alpha, bool keyed) {
    // Out-of-range weights would wrap the 16-bit channel products.
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 256));
    const uint32_t b = 256 - a;
    const int bytes = job.bpp / 8;
    const uint16_t key16 = plat::colorToRgb555(key);
    for (int j = 0; j < job.sz.cy; ++j) {
        const uint8_t* from = job.srcRow(j);
        uint8_t* to = dst.pixelAddress(job.d.x, job.d.y + j);
        const int n = job.sz.cx;
        if (bytes == 3) {
            keyed ? blendRow<3>(to, from, n, a, b, key) : blendRowAll<3>(to, from, n, a, b);
            continue;
        }
        if (bytes == 4) {
            keyed ? blendRow<4>(to, from, n, a, b, key) : blendRowAll<4>(to, from, n, a, b);
            continue;
        }
        for (int i = 0; i < n; ++i, from += bytes, to += bytes) {
            if (keyed && isKey(from, job.bpp, key, key16)) continue;
            const uint32_t sp = get16(from), dp = get16(to);
            uint32_t outp = 0;
            for (int shift : {10, 5, 0}) {
                const uint32_t sc = (sp >> shift) & 0x1F, dc = (dp >> shift) & 0x1F;
                outp |= ((((sc * a) >> 8) + ((dc * b) >> 8)) & 0x1F) << shift;
            }
            put16(to, static_cast<uint16_t>(outp));
        }
    }
}

}  // namespace

void QVDib::copyBlend(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                      const plat::Size* size, plat::ColorRef key, int alpha) {
    CopyJob job;
    if (job.prepare(*this, source, srcPt, dstPt, size) && job.direct)
        blend(*this, job, key, alpha, true);
}

void QVDib::copyBlendAll(const QVDib* source, const plat::Point* srcPt, const plat::Point* dstPt,
                         const plat::Size* size, int alpha) {
    CopyJob job;
    if (job.prepare(*this, source, srcPt, dstPt, size) && job.direct)
        blend(*this, job, 0, alpha, false);
}

void QVDib::copyBlendAllOver(const QVDib* source, const plat::Point* srcPt,
                             const plat::Point* dstPt, const plat::Size* size, int alpha,
                             plat::ColorRef ground) {
    CopyJob job;
    if (!job.prepare(*this, source, srcPt, dstPt, size) || !job.direct || job.bpp != 24 ||
        job.src == this) {
        if (!dstPt || !size) return;
        const plat::Rect under{dstPt->x, dstPt->y, dstPt->x + size->cx, dstPt->y + size->cy};
        fillRect(&under, ground);
        copyBlendAll(source, srcPt, dstPt, size, alpha);
        return;
    }
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 256));
    const uint16_t b = static_cast<uint16_t>(256 - a);
    const uint8_t share[3] = {static_cast<uint8_t>(plat::blueOf(ground) * b >> 8),
                              static_cast<uint8_t>(plat::greenOf(ground) * b >> 8),
                              static_cast<uint8_t>(plat::redOf(ground) * b >> 8)};
    std::vector<uint8_t> groundPart(static_cast<size_t>(job.sz.cx) * 3);
    for (size_t k = 0; k < groundPart.size(); ++k) groundPart[k] = share[k % 3];
    for (int j = 0; j < job.sz.cy; ++j)
        blendRowOver(pixelAddress(job.d.x, job.d.y + j), job.srcRow(j), job.sz.cx, a,
                     groundPart.data());
}

void QVDib::fillRect(const plat::Rect* rect, plat::ColorRef color) {
    plat::Rect r;
    if (!cutRect(*this, rect, r) || !directDepth(getBitCount())) return;
    const uint16_t c16 = plat::colorToRgb555(color);
    const int n = r.right - r.left;
    // The first row pixel by pixel, the others copied from it; a 32-bit
    // pixel's fourth byte stays as it was, so those rows are filled alike.
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = pixelAddress(r.left, y);
        if (y > r.top && m_bytesPerPixel != 4) {
            std::memcpy(p, pixelAddress(r.left, r.top),
                        static_cast<size_t>(n) * static_cast<size_t>(m_bytesPerPixel));
            continue;
        }
        if (m_bytesPerPixel == 2) {
            for (int x = 0; x < n; ++x, p += 2) put16(p, c16);
            continue;
        }
        const uint8_t b = plat::blueOf(color), g = plat::greenOf(color), red = plat::redOf(color);
        for (int x = 0; x < n; ++x, p += m_bytesPerPixel) {
            p[0] = b;
            p[1] = g;
            p[2] = red;
        }
    }
}

void QVDib::darken(const plat::Rect* rect, plat::ColorRef key) {
    plat::Rect r;
    if (!cutRect(*this, rect, r) || !directDepth(getBitCount())) return;
    const int bpp = getBitCount();
    const uint16_t key16 = plat::colorToRgb555(key);
    if ((key & 0xFFFFFFu) == 0 && bpp == 24) {
        // Black halves to black: the key needs no test, and each row is one
        // run of bytes to halve.
        const size_t n = static_cast<size_t>(r.width()) * 3;
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* __restrict p = pixelAddress(r.left, y);
            for (size_t k = 0; k < n; ++k) p[k] = static_cast<uint8_t>(p[k] >> 1);
        }
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = pixelAddress(r.left, y);
        for (int x = r.left; x < r.right; ++x, p += m_bytesPerPixel) {
            if (isKey(p, bpp, key, key16)) continue;
            if (bpp == 16) {
                const uint16_t v = get16(p);
                put16(p, static_cast<uint16_t>((((v >> 10) & 0x1F) >> 1) << 10 |
                                               (((v >> 5) & 0x1F) >> 1) << 5 | ((v & 0x1F) >> 1)));
            } else {
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] >> 1);
            }
        }
    }
}

// The shape is built from the runs of each row's pixels that are not the key;
// a row whose runs are those of the row above lowers that row's rectangles
// instead of adding its own. One pass over the pixels, and no rectangle taken
// out of another: a picture's size costs no more than its pixels.
std::unique_ptr<plat::Region> QVDib::createRegion(const QVDib* picture, plat::ColorRef key) {
    if (!picture || !picture->isValid()) return nullptr;
    const int w = picture->getWidth(), h = picture->getHeight();
    const plat::Bitmap& bitmap = *picture->getBitmap();
    const int bpp = bitmap.bitCount() == picture->getBitCount() ? bitmap.bitCount() : 0;
    // A key with bits above the colour's, or one that 5-5-5 cannot hold, is
    // no stored pixel's colour.
    const bool keyed = (key >> 24) == 0;
    const uint16_t key16 = plat::colorToRgb555(key);
    const bool keyed16 = keyed && plat::rgb555ToColor(key16) == key;
    const uint32_t key24 =
        plat::blueOf(key) | plat::greenOf(key) << 8 | uint32_t{plat::redOf(key)} << 16;
    std::vector<uint8_t> shown(static_cast<size_t>(w));
    std::vector<std::pair<int, int>> runs;
    QVRegionBuilder builder(256);
    size_t above = 0;  // the rectangles that the row above ended, the last in builder
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bitmap.row(y);
        if (bpp == 24 || bpp == 32) {
            const int step = bpp / 8;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + x * step;
                shown[x] = !keyed || (p[0] | p[1] << 8 | uint32_t{p[2]} << 16) != key24;
            }
        } else if (bpp == 16) {
            for (int x = 0; x < w; ++x)
                shown[x] = !keyed16 || ((row[2 * x] | row[2 * x + 1] << 8) & 0x7FFF) != key16;
        } else {
            for (int x = 0; x < w; ++x) shown[x] = picture->getPixelColor(x, y) != key;
        }
        runs.clear();
        for (int x = 0; x < w;) {
            if (!shown[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && shown[x]) ++x;
            runs.emplace_back(x0, x);
        }
        const auto& rects = builder.rects();
        bool same = above == runs.size() && above > 0;
        for (size_t i = 0; same && i < above; ++i) {
            const plat::Rect& r = rects[rects.size() - above + i];
            same = r.left == runs[i].first && r.right == runs[i].second;
        }
        if (same) {
            builder.lowerLast(above, y + 1);
            continue;
        }
        for (const auto& [x0, x1] : runs) builder.addRect(x0, y, x1, y + 1);
        above = runs.size();
    }
    return std::make_unique<plat::Region>(plat::Region::fromDisjoint(builder.rects()));
}
