#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/PaintContext.h"

using plat::Bitmap;
using plat::ColorRef;
using plat::DeviceContext;
using plat::Rect;
using plat::rgb;

namespace {

std::unique_ptr<Bitmap> picture(int w, int h, int bpp) {
    struct {
        plat::BitmapInfo info;
        plat::RgbQuad more[255];
    } block{};
    block.info.bmiHeader =
        plat::BitmapInfoHeader{40, w, h, 1, static_cast<uint16_t>(bpp), 0, 0, 0, 0, 0, 0};
    // Indexed pictures get black, white, red, green, blue.
    const plat::RgbQuad table[5] = {
        {0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    block.info.bmiColors[0] = table[0];
    for (int i = 1; i < 5; ++i) block.more[i - 1] = table[i];
    if (bpp <= 8) block.info.bmiHeader.biClrUsed = bpp == 1 ? 2 : 5;
    return Bitmap::createDibSection(&block.info);
}

// Rows of a picture as characters: '.' for black, '#' for the mark colour,
// '?' for anything else.
std::string rows(const Bitmap& bm, ColorRef mark) {
    std::string s;
    for (int y = 0; y < bm.height(); ++y) {
        for (int x = 0; x < bm.width(); ++x) {
            const ColorRef c = bm.pixel(x, y);
            s += c == 0 ? '.' : c == mark ? '#' : '?';
        }
        s += '\n';
    }
    return s;
}

constexpr ColorRef kWhite = rgb(255, 255, 255);

}  // namespace

TEST(GfxDeviceContext, FillHonoursOriginAndClip) {
    auto bm = picture(6, 4, 24);
    DeviceContext dc(bm.get());
    dc.setViewportOrg({1, 1});
    dc.intersectClipRect(Rect{0, 0, 3, 2});  // picture (1,1)-(4,3)
    dc.fillSolidRect(Rect{-5, -5, 50, 50}, kWhite);
    EXPECT_EQ(rows(*bm, kWhite), "......\n.###..\n.###..\n......\n");
    EXPECT_EQ(dc.clipBox(), (Rect{0, 0, 3, 2}));
    EXPECT_TRUE(dc.ptVisible(2, 1));
    EXPECT_FALSE(dc.ptVisible(3, 1));
    EXPECT_EQ(dc.getPixel(3, 0), plat::kInvalidColor);
}

TEST(GfxDeviceContext, ExcludedRectangleStaysUntouched) {
    auto bm = picture(5, 3, 16);
    DeviceContext dc(bm.get());
    dc.excludeClipRect(Rect{1, 1, 4, 2});
    dc.fillRect(Rect{0, 0, 5, 3}, plat::Brush{plat::kBsSolid, rgb(248, 248, 248)});
    EXPECT_EQ(rows(*bm, rgb(248, 248, 248)), "#####\n#...#\n#####\n");
    EXPECT_FALSE(dc.rectVisible(Rect{1, 1, 4, 2}));
    EXPECT_TRUE(dc.rectVisible(Rect{1, 1, 5, 2}));
}

TEST(GfxDeviceContext, ThreeDRectAndFrames) {
    auto bm = picture(5, 4, 32);
    DeviceContext dc(bm.get());
    const ColorRef light = rgb(255, 255, 255), dark = rgb(128, 128, 128);
    dc.draw3dRect(Rect{0, 0, 5, 4}, light, dark);
    std::string s;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x <= 4; ++x) {
            const ColorRef c = bm->pixel(x, y);
            s += c == light ? 'L' : c == dark ? 'D' : '.';
        }
    EXPECT_EQ(s,
              "LLLLD"
              "L...D"
              "L...D"
              "DDDDD");
}

TEST(GfxDeviceContext, LinesLeaveOutTheirEndPoint) {
    auto bm = picture(5, 5, 24);
    DeviceContext dc(bm.get());
    dc.selectPen(plat::Pen{plat::kPsSolid, 1, kWhite});
    dc.moveTo(0, 0);
    dc.lineTo(4, 4);
    dc.moveTo(4, 0);
    dc.lineTo(4, 3);
    EXPECT_EQ(rows(*bm, kWhite), "#...#\n.#..#\n..#.#\n...#.\n.....\n");
    dc.selectPen(plat::Pen{plat::kPsNull, 1, kWhite});
    dc.moveTo(0, 4);
    dc.lineTo(4, 4);
    EXPECT_EQ(bm->pixel(1, 4), 0u);
}

// Copies between every pair of depths keep the colours that both can hold.
TEST(GfxDeviceContext, BitBltConvertsBetweenDepths) {
    const int depths[] = {1, 4, 8, 16, 24, 32};
    const ColorRef colors[] = {rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 0, 0), rgb(0, 255, 0),
                               rgb(0, 0, 255)};
    for (int from : depths)
        for (int to : depths) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            auto src = picture(5, 1, from);
            auto dst = picture(7, 2, to);
            const int n = (from == 1 || to == 1) ? 2 : 5;
            for (int i = 0; i < n; ++i) src->setPixel(i, 0, colors[i]);
            DeviceContext s(src.get()), d(dst.get());
            ASSERT_TRUE(d.bitBlt(2, 1, 5, 1, &s, 0, 0, plat::SRCCOPY));
            for (int i = 0; i < n; ++i) {
                ColorRef want = colors[i];
                // 5-5-5 keeps the top five bits; an indexed picture takes its
                // nearest entry, the full colour again.
                if (to > 8 && (to == 16 || from == 16))
                    want = plat::rgb555ToColor(plat::colorToRgb555(want));
                EXPECT_EQ(dst->pixel(2 + i, 1), want) << i;
            }
            EXPECT_EQ(dst->pixel(1, 1), 0u);
            EXPECT_EQ(dst->pixel(2, 0), 0u);
        }
}

TEST(GfxDeviceContext, BitBltIsClippedToBothPictures) {
    auto src = picture(3, 3, 24);
    auto dst = picture(4, 4, 24);
    DeviceContext s(src.get()), d(dst.get());
    s.fillSolidRect(Rect{0, 0, 3, 3}, kWhite);
    // Source from (-1,-1): only its real pixels land; destination overhangs its right edge.
    EXPECT_TRUE(d.bitBlt(2, 0, 5, 5, &s, -1, -1, plat::SRCCOPY));
    EXPECT_EQ(rows(*dst, kWhite), "....\n...#\n...#\n...#\n");
}

TEST(GfxDeviceContext, RasterOperations) {
    const ColorRef s = rgb(0xF0, 0x0F, 0x33), d = rgb(0x3C, 0x3C, 0xFF), pat = rgb(1, 2, 3);
    const struct {
        uint32_t rop;
        ColorRef want;
    } cases[] = {
        {plat::SRCCOPY, s},
        {plat::SRCAND, s & d},
        {plat::SRCPAINT, s | d},
        {plat::SRCINVERT, s ^ d},
        {plat::DSTINVERT, ~d & 0xFFFFFF},
        {plat::PATCOPY, pat},
        {plat::BLACKNESS, 0},
        {plat::WHITENESS, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        auto src = picture(1, 1, 32), dst = picture(1, 1, 32);
        src->setPixel(0, 0, s);
        dst->setPixel(0, 0, d);
        DeviceContext sdc(src.get()), ddc(dst.get());
        ddc.selectBrush(plat::Brush{plat::kBsSolid, pat});
        ddc.bitBlt(0, 0, 1, 1, &sdc, 0, 0, c.rop);
        EXPECT_EQ(dst->pixel(0, 0), c.want) << std::hex << c.rop;
    }
}

TEST(GfxDeviceContext, OverlappingCopyWithinOnePicture) {
    for (int bpp : {8, 24}) {
        auto bm = picture(6, 1, bpp);
        for (int x = 0; x < 3; ++x) bm->setPixel(x, 0, x == 1 ? rgb(255, 0, 0) : kWhite);
        DeviceContext dc(bm.get());
        dc.bitBlt(1, 0, 5, 1, &dc, 0, 0, plat::SRCCOPY);
        EXPECT_EQ(bm->pixel(1, 0), kWhite) << bpp;
        EXPECT_EQ(bm->pixel(2, 0), rgb(255, 0, 0)) << bpp;
        EXPECT_EQ(bm->pixel(3, 0), kWhite) << bpp;
        EXPECT_EQ(bm->pixel(4, 0), 0u) << bpp;
    }
}

TEST(GfxDeviceContext, PaintsIntoWindowSurfaces) {
    plat::Surface surface(8, 4, 0);
    plat::PaintContext paint(&surface, plat::Point{2, 1}, plat::Region(Rect{2, 1, 5, 3}));
    DeviceContext dc(paint);
    dc.fillSolidRect(Rect{0, 0, 10, 10}, rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(surface.pixel(2, 1), 0x112233u);
    EXPECT_EQ(surface.pixel(4, 2), 0x112233u);
    EXPECT_EQ(surface.pixel(5, 2), 0u);
    EXPECT_EQ(surface.pixel(1, 1), 0u);
    EXPECT_EQ(dc.getPixel(0, 0), rgb(0x11, 0x22, 0x33));
    // A picture blitted onto the surface.
    auto bm = picture(2, 1, 24);
    bm->setPixel(1, 0, rgb(0xAA, 0xBB, 0xCC));
    DeviceContext src(bm.get());
    dc.bitBlt(1, 1, 2, 1, &src, 0, 0, plat::SRCCOPY);
    EXPECT_EQ(surface.pixel(4, 2), 0xAABBCCu);
    EXPECT_EQ(surface.pixel(3, 2), 0u);
}

// True-colour pictures onto a surface: each pixel lands where the origin,
// the source offset and every rectangle of the clip put it, and nowhere else.
TEST(GfxDeviceContext, TrueColourPicturesOntoSurfacesHonourOffsetsAndClip) {
    for (int bpp : {24, 32}) {
        SCOPED_TRACE(bpp);
        plat::Surface surface(10, 6, 0x010101);
        plat::Region clip(Rect{1, 1, 4, 5});
        clip.unite(Rect{6, 0, 9, 3});
        plat::PaintContext paint(&surface, plat::Point{1, 0}, clip);
        DeviceContext dc(paint);
        auto bm = picture(9, 5, bpp);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x)
                bm->setPixel(x, y, rgb(static_cast<uint8_t>(10 * x), static_cast<uint8_t>(y), 7));
        DeviceContext src(bm.get());
        // Source (1, 1) to window (0, 0), that is surface (1, 0).
        ASSERT_TRUE(dc.bitBlt(0, 0, 8, 4, &src, 1, 1, plat::SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inClip =
                    (x >= 1 && x < 4 && y >= 1 && y < 5) || (x >= 6 && x < 9 && y >= 0 && y < 3);
                // The copied block covers surface x 1..8, y 0..3 (source x 1..8, y 1..4).
                const bool copied = inClip && x >= 1 && x < 9 && y < 4;
                const uint32_t want = copied ? (uint32_t{10u * static_cast<uint32_t>(x)} << 16 |
                                                uint32_t(y + 1) << 8 | 7u)
                                             : 0x010101u;
                EXPECT_EQ(surface.pixel(x, y), want) << x << "," << y;
            }
    }
}
