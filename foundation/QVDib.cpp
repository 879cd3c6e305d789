#include "foundation/QVDib.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/BmpReader.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"

const QVRuntimeClass QVDib::classQVDib = {"QVDib", 60, nullptr};

namespace {

// Files larger than any picture the section could hold are refused unread.
constexpr int64_t kMaxFileBytes = plat::Bitmap::kMaxPixelBytes + (int64_t{1} << 20);

// Default 8-bit colour table: a 6 x 6 x 6 cube, greys from 224, white at 255.
void fillDefaultTable(plat::RgbQuad* t) {
    for (int i = 0; i < 216; ++i)
        t[i] = plat::RgbQuad{static_cast<uint8_t>((i / 36) * 51),
                             static_cast<uint8_t>(((i / 6) % 6) * 51),
                             static_cast<uint8_t>((i % 6) * 51), 0};
    for (int k = 1; k <= 31; ++k) {
        const uint8_t v = static_cast<uint8_t>(8 * k);
        t[223 + k] = plat::RgbQuad{v, v, v, 0};
    }
    t[255] = plat::RgbQuad{255, 255, 255, 0};
}

// The colour table of a 1-bit picture: black and white; of a 4-bit one the
// desktop's sixteen standard colours.
void fillSmallTable(plat::RgbQuad* t, int bpp) {
    static const uint8_t k16[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    if (bpp == 1) {
        t[0] = plat::RgbQuad{0, 0, 0, 0};
        t[1] = plat::RgbQuad{255, 255, 255, 0};
        return;
    }
    for (int i = 0; i < 16; ++i) t[i] = plat::RgbQuad{k16[i][2], k16[i][1], k16[i][0], 0};
}

}  // namespace

QVDib::QVDib() = default;

const QVRuntimeClass* QVDib::getRuntimeClass() const {
    return &classQVDib;
}

QVDib::~QVDib() {
    destroy();
    m_palette.reset();
}

bool QVDib::afterLoad() {
    return true;
}

void QVDib::destroy() {
    m_bitmap.reset();
    std::free(m_info);
    m_info = nullptr;
    m_bits = nullptr;
    m_bm = plat::BitmapRecord{};
    m_stride = 0;
    m_bytesPerPixel = 0;
    m_colorCount = 0;
}

int QVDib::calcStride(int width, int bpp) {
    const int64_t s = plat::dibStride(width, bpp);
    return s < 0 || s > INT32_MAX ? 0 : static_cast<int>(s);
}

uint8_t* QVDib::pixelAddress(int x, int y) const {
    if (!isValid() || x < 0 || y < 0 || x >= getWidth() || y >= getHeight() || m_bytesPerPixel < 1)
        return nullptr;
    return m_bits + static_cast<int64_t>(getHeight() - y - 1) * m_stride +
           int64_t{x} * m_bytesPerPixel;
}

bool QVDib::adopt(const plat::BitmapInfoHeader& header, const plat::RgbQuad* colors, int colorCount,
                  const uint8_t* pixels, size_t pixelBytes) {
    destroy();
    const int bpp = header.biBitCount;
    // Below 16 bits the block holds the whole table; above, one unused entry.
    const int tableEntries = bpp <= 8 ? (1 << bpp) : 1;
    auto* info = static_cast<plat::BitmapInfo*>(
        std::calloc(1, sizeof(plat::BitmapInfoHeader) +
                           sizeof(plat::RgbQuad) * static_cast<size_t>(tableEntries)));
    if (!info) return false;
    info->bmiHeader = header;
    int used = 0;
    if (bpp <= 8 && colors && colorCount > 0) {
        used = std::min(colorCount, tableEntries);
        std::memcpy(info->bmiColors, colors, sizeof(plat::RgbQuad) * static_cast<size_t>(used));
    }
    std::unique_ptr<plat::Bitmap> bm = plat::Bitmap::createDibSection(info);
    if (!bm) {
        std::free(info);
        return false;
    }
    if (pixels) {
        const size_t need = static_cast<size_t>(bm->stride()) * static_cast<size_t>(bm->height());
        std::memcpy(bm->bits(), pixels, std::min(need, pixelBytes));
    }
    m_info = info;
    m_colorCount = bpp <= 8 ? (used ? used : tableEntries) : 0;
    m_bitmap = std::move(bm);
    m_bits = m_bitmap->bits();
    m_bm = m_bitmap->record();
    m_stride = calcStride(header.biWidth, bpp);
    m_bytesPerPixel = calcBytesPerPixel(bpp);
    return true;
}

bool QVDib::adoptImage(const BmpImage& img) {
    return adopt(img.header, img.colors.data(), static_cast<int>(img.colors.size()), img.pixels,
                 img.pixelBytes);
}

bool QVDib::finishLoad() {
    makePalette();
    if (!afterLoad()) {
        destroy();
        return false;
    }
    return true;
}

bool QVDib::create(plat::Size size, int bpp) {
    destroy();
    plat::BitmapInfoHeader h;
    h.biSize = 40;
    h.biWidth = size.cx;
    h.biHeight = size.cy;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bpp);
    h.biCompression = plat::kBiRgb;
    plat::RgbQuad table[256] = {};
    if (bpp == 8)
        fillDefaultTable(table);
    else if (bpp == 1 || bpp == 4)
        fillSmallTable(table, bpp);
    if (!adopt(h, table, bpp <= 8 ? (1 << std::min(bpp, 8)) : 0, nullptr, 0)) {
        traceOut("failed bitmap(CreateDIBSection).");
        destroy();
        return false;
    }
    return finishLoad();
}

bool QVDib::createFrom(const QVDib* source, const plat::Rect* rect) {
    // A picture cannot be made from itself: it would be gone before the copy.
    if (source == this) return false;
    destroy();
    if (!source || !source->isValid() || !rect) return false;
    const plat::Rect r = *rect;
    plat::BitmapInfoHeader h = source->m_info->bmiHeader;
    h.biSize = 40;
    h.biWidth = r.width();
    h.biHeight = r.height();
    h.biCompression = plat::kBiRgb;
    h.biSizeImage = 0;
    if (!adopt(h, source->colorTable(), source->m_colorCount, nullptr, 0)) {
        traceOut("failed bitmap(CreateDIBSection).");
        destroy();
        return false;
    }
    const plat::Point from{r.left, r.top}, to{0, 0};
    const plat::Size sz{r.width(), r.height()};
    copy(source, &from, &to, &sz);
    return finishLoad();
}

bool QVDib::loadFile(const char* path) {
    destroy();
    if (!path || !*path) return false;
    std::FILE* f = plat::fs::openFile(path, "rb");
    if (!f) return false;
    const bool ok = readBmp(f);
    std::fclose(f);
    return ok;
}

bool QVDib::readBmp(std::FILE* file) {
    destroy();
    if (!file) return false;
    // The whole file goes through the same checked reader as memory images.
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) {
        if (static_cast<int64_t>(bytes.size() + n) > kMaxFileBytes) return false;
        bytes.append(buf, n);
    }
    BmpImage img;
    if (!BmpReader::readFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img))
        return false;
    if (!adoptImage(img)) {
        destroy();
        return false;
    }
    return finishLoad();
}

bool QVDib::loadPacked(const uint8_t* data, uint32_t length) {
    destroy();
    if (!data || length < 59 || data[0] != 'B' || data[1] != 'M') return false;
    BmpImage img;
    if (!BmpReader::readFile(data, length, img) || !adoptImage(img)) {
        traceOut("failed bitmap(CreateDIBSection). ");
        destroy();
        return false;
    }
    return finishLoad();
}

bool QVDib::loadResource(const char* name, const plat::ResourceSource* module) {
    destroy();
    std::string_view bytes;
    if (!module || !name || !module->find(plat::RT_BITMAP, plat::ResourceId(name), bytes)) {
        traceOut("resource not found(LockResource). resId=%s", name ? name : "");
        return false;
    }
    BmpImage img;
    if (!BmpReader::readPacked(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img) ||
        !adoptImage(img)) {
        traceOut("failed bitmap(CreateDIBSection). name=%s", name);
        destroy();
        return false;
    }
    return finishLoad();
}

void QVDib::makePalette() {
    m_palette.reset();
    const int bpp = getBitCount();
    if (bpp >= 1 && bpp <= 8) {
        std::vector<plat::PaletteEntry> entries;
        for (int i = 0; i < m_colorCount; ++i) {
            const plat::RgbQuad& q = m_info->bmiColors[i];
            entries.push_back(plat::PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
        }
        m_palette = plat::Palette::create(entries.data(), static_cast<int>(entries.size()));
    } else if (bpp > 8) {
        m_palette = plat::Palette::createHalftone();
    }
}

plat::ColorRef QVDib::getPixelColor(int x, int y) const {
    if (!isValid()) return plat::kInvalidColor;
    const int bpp = getBitCount();
    if (bpp == 4 || bpp == 8) {
        if (x < 0 || y < 0 || x >= getWidth() || y >= getHeight()) return plat::kInvalidColor;
        const uint32_t index = m_bitmap->raw(x, y);
        // The palette entry of the index, as the picture's own palette says.
        if (m_palette && index < static_cast<uint32_t>(m_palette->size())) {
            const plat::PaletteEntry& e = m_palette->entries()[index];
            return plat::rgb(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return m_bitmap->pixel(x, y);
}

bool QVDib::convertTo24() {
    if (!isValid()) return false;
    const int bpp = getBitCount();
    if (bpp == 24) return true;
    plat::BitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = getWidth();
    info.bmiHeader.biHeight = getHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::unique_ptr<plat::Bitmap> bm = plat::Bitmap::createDibSection(&info);
    auto* block = static_cast<plat::BitmapInfo*>(std::calloc(1, sizeof(plat::BitmapInfo)));
    if (!bm || !block) {
        std::free(block);
        return false;
    }
    // Every depth converts through its colours, so 1- and 4-bit pictures keep
    // theirs as well.
    for (int y = 0; y < getHeight(); ++y) {
        uint8_t* out = bm->row(y);
        for (int x = 0; x < getWidth(); ++x) {
            const plat::ColorRef c = bpp <= 8 ? m_bitmap->pixel(x, y) : getPixelColor(x, y);
            out[x * 3] = plat::blueOf(c);
            out[x * 3 + 1] = plat::greenOf(c);
            out[x * 3 + 2] = plat::redOf(c);
        }
    }
    block->bmiHeader = info.bmiHeader;
    std::free(m_info);
    m_info = block;
    m_bitmap = std::move(bm);
    m_bits = m_bitmap->bits();
    m_bm = m_bitmap->record();
    m_stride = calcStride(getWidth(), 24);
    m_bytesPerPixel = 3;
    m_colorCount = 0;
    return true;
}
