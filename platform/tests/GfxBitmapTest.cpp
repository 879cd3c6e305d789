#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Surface.h"

using plat::Bitmap;
using plat::BitmapInfo;
using plat::ColorRef;
using plat::rgb;

namespace {

// A section of the depth with a two-entry table (black, a marker colour).
std::unique_ptr<Bitmap> make(int w, int h, int bpp, uint32_t compression = plat::kBiRgb) {
    struct {
        BitmapInfo info;
        plat::RgbQuad more[255];
    } block{};
    block.info.bmiHeader.biSize = 40;
    block.info.bmiHeader.biWidth = w;
    block.info.bmiHeader.biHeight = h;
    block.info.bmiHeader.biPlanes = 1;
    block.info.bmiHeader.biBitCount = static_cast<uint16_t>(bpp);
    block.info.bmiHeader.biCompression = compression;
    block.info.bmiColors[0] = plat::RgbQuad{0, 0, 0, 0};
    block.more[0] = plat::RgbQuad{30, 20, 10, 0};  // entry 1: rgb(10, 20, 30)
    return Bitmap::createDibSection(&block.info);
}

}  // namespace

// Where a pixel lands in memory at each depth: rows bottom-up, bits of a byte
// from the high end, 16-bit 5-5-5 little-endian, 24/32-bit blue first.
TEST(GfxBitmap, PixelLayoutPerDepth) {
    struct Case {
        int bpp;
        int x, y;
        ColorRef color;
        size_t offset;  // from the start of the memory
        std::vector<uint8_t> bytes;
    };
    // 9 x 3 pictures: the top row (y = 0) is the last row in memory.
    const Case cases[] = {
        {1, 1, 0, rgb(10, 20, 30), 2 * 4, {0x40}},
        {1, 8, 2, rgb(10, 20, 30), 0 * 4 + 1, {0x80}},
        {4, 1, 0, rgb(10, 20, 30), 2 * 8, {0x01}},
        {4, 2, 1, rgb(10, 20, 30), 1 * 8 + 1, {0x10}},
        {8, 3, 0, rgb(10, 20, 30), 2 * 12 + 3, {0x01}},
        {16, 2, 0, rgb(248, 0, 248), 2 * 20 + 4, {0x1F, 0x7C}},
        {24, 1, 1, rgb(1, 2, 3), 1 * 28 + 3, {3, 2, 1}},
        {32, 8, 2, rgb(1, 2, 3), 0 * 36 + 32, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp at " << c.x << "," << c.y);
        auto bm = make(9, 3, c.bpp);
        ASSERT_TRUE(bm);
        bm->setPixel(c.x, c.y, c.color);
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(bm->bits()[c.offset + i], c.bytes[i]) << i;
        EXPECT_EQ(bm->pixel(c.x, c.y), c.color);
        // Its neighbours are untouched.
        EXPECT_EQ(bm->pixel(c.x == 0 ? 1 : c.x - 1, c.y), rgb(0, 0, 0));
    }
}

TEST(GfxBitmap, StrideAndRecord) {
    const struct {
        int w, bpp, stride;
    } cases[] = {{3, 24, 12}, {3, 8, 4}, {100, 4, 52}, {100, 1, 16}, {1, 32, 4}, {3, 16, 8}};
    for (const auto& c : cases) {
        auto bm = make(c.w, 2, c.bpp);
        ASSERT_TRUE(bm);
        EXPECT_EQ(bm->stride(), c.stride) << c.w << "x" << c.bpp;
        const plat::BitmapRecord r = bm->record();
        EXPECT_EQ(r.bmWidthBytes, c.stride);
        EXPECT_EQ(r.bmBitsPixel, c.bpp);
        EXPECT_EQ(r.bmBits, bm->bits());
    }
}

TEST(GfxBitmap, RefusesWhatItCannotHold) {
    EXPECT_FALSE(make(0, 1, 24));
    EXPECT_FALSE(make(1, 0, 24));
    EXPECT_FALSE(make(4, -4, 24));  // top-down
    EXPECT_FALSE(make(4, 4, 2));
    EXPECT_FALSE(make(4, 4, 8, plat::kBiRle8));
    EXPECT_FALSE(make(1 << 20, 1 << 20, 32));  // would overflow the limit
    EXPECT_FALSE(Bitmap::createDibSection(nullptr));
}

TEST(GfxBitmap, OutsideReadsInvalidAndWritesNothing) {
    auto bm = make(2, 2, 24);
    bm->setPixel(-1, 0, rgb(255, 255, 255));
    bm->setPixel(2, 1, rgb(255, 255, 255));
    for (int i = 0; i < bm->stride() * 2; ++i) EXPECT_EQ(bm->bits()[i], 0);
    EXPECT_EQ(bm->pixel(2, 0), plat::kInvalidColor);
    EXPECT_EQ(bm->pixel(0, -1), plat::kInvalidColor);
}

TEST(GfxBitmap, IndexedPicturesTakeTheNearestEntry) {
    auto bm = make(2, 1, 8);
    bm->setPixel(0, 0, rgb(12, 19, 31));
    EXPECT_EQ(bm->raw(0, 0), 1u);
    bm->setPixel(1, 0, rgb(200, 200, 200));  // nearer (10, 20, 30) than black
    EXPECT_EQ(bm->raw(1, 0), 1u);
    bm->setPixel(1, 0, rgb(2, 2, 2));
    EXPECT_EQ(bm->raw(1, 0), 0u);
    // An index past the table reads black.
    bm->setRaw(0, 0, 200);
    EXPECT_EQ(bm->pixel(0, 0), rgb(0, 0, 0));
}

namespace {

bool onBoundary(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % 64 == 0;
}

}  // namespace

// Copies of whole rows run at full speed only from and to memory on a 64-byte
// boundary on some processors: pictures and window surfaces start on one at
// every size, fresh, resized or copied; a surface's new pixels are filled.
TEST(GfxPixelMemory, PicturesAndSurfacesStartOnA64ByteBoundary) {
    for (int w : {1, 3, 17, 640})
        for (int bpp : {1, 8, 24, 32}) {
            auto bm = make(w, 5, bpp);
            ASSERT_TRUE(bm);
            EXPECT_TRUE(onBoundary(bm->bits())) << w << " x 5 at " << bpp;
            EXPECT_EQ(bm->raw(w - 1, 4), 0u) << "a new picture is zero-filled";
        }
    plat::Surface s(3, 2, 0x123456);
    EXPECT_TRUE(onBoundary(s.data()));
    s.resize(641, 3, 0xABCDEF);
    EXPECT_TRUE(onBoundary(s.data()));
    EXPECT_EQ(s.pixel(640, 2), 0xABCDEFu);
    plat::Surface copy = s;
    EXPECT_TRUE(onBoundary(copy.data()));
    EXPECT_EQ(copy.pixel(640, 2), 0xABCDEFu);
    copy.resize(0, 4);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.pixel(0, 0), 0u);
}

// A filled area holds what setting each of its pixels would, at every depth:
// the rest of each row, the rows around and a 32-bit pixel's fourth byte
// keep what they had, and only the part inside the picture is touched.
TEST(GfxBitmap, FillingAnAreaEqualsSettingEachOfItsPixels) {
    const plat::Rect areas[] = {
        {2, 1, 9, 4},      // inside, starting mid-byte at 1 and 4 bits
        {0, 0, 13, 5},     // the whole picture
        {-4, -2, 3, 2},    // over the top-left corner
        {11, 3, 40, 30},   // over the bottom-right corner
        {5, 2, 6, 3},      // one pixel
        {7, 1, 7, 4},      // empty
        {20, 0, 30, 5},    // beside the picture
    };
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (const plat::Rect& area : areas) {
            auto filled = make(13, 5, bpp), set = make(13, 5, bpp);
            ASSERT_TRUE(filled && set);
            // A pattern first, so that what is kept shows.
            const size_t bytes = static_cast<size_t>(filled->stride()) * 5;
            for (size_t i = 0; i < bytes; ++i)
                filled->bits()[i] = set->bits()[i] = static_cast<uint8_t>(i * 37 + 11);
            const uint32_t value = bpp == 16 ? 0x5A3Cu : 0xC0FFEEu;
            filled->fillRaw(area, value);
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x) set->setRaw(x, y, value);
            EXPECT_EQ(std::vector<uint8_t>(filled->bits(), filled->bits() + bytes),
                      std::vector<uint8_t>(set->bits(), set->bits() + bytes))
                << bpp << " bits, area " << area.left << "," << area.top << "-" << area.right
                << "," << area.bottom;
        }
    }
}
