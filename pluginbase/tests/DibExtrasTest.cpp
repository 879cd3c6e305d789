#include <gtest/gtest.h>

#include <vector>

#include "foundation/QVDib.h"
#include "platform/sys/ResourceTable.h"
#include "pluginbase/DibExtras.h"
#include "pluginbase/tests/support/PictureBytes.h"

using plat::rgb;

namespace {

// Colours that 16-bit pictures hold exactly.
const plat::ColorRef kKey = rgb(248, 0, 248);
const plat::ColorRef kShadow = rgb(0, 0, 0);
const plat::ColorRef kInk = rgb(8, 200, 24);
const plat::ColorRef kBehind = rgb(200, 96, 48);

void filled(QVDib& pic, int bpp, plat::Size size, plat::ColorRef color) {
    EXPECT_TRUE(pic.create(size, bpp));
    const plat::Rect all = pic.getRect();
    pic.fillRect(&all, color);
}

void fill(QVDib& pic, plat::ColorRef color) {
    const plat::Rect all = pic.getRect();
    pic.fillRect(&all, color);
}

// A 3 x 1 source: key, shadow, ink.
void paintSource(QVDib& src) {
    src.getBitmap()->setPixel(0, 0, kKey);
    src.getBitmap()->setPixel(1, 0, kShadow);
    src.getBitmap()->setPixel(2, 0, kInk);
}

}  // namespace

TEST(CopyTransparentShaded, ShadowsOnlyBetweenTrueColourPicturesOfOneDepth) {
    struct Case {
        int srcBpp, dstBpp;
        plat::ColorRef shadowPixel;
    };
    const plat::ColorRef halved = rgb(100, 48, 24);
    const std::vector<Case> cases = {
        {24, 24, halved}, {32, 32, halved}, {16, 24, kShadow}, {24, 32, kShadow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcBpp << "->" << c.dstBpp);
        QVDib src;
        ASSERT_TRUE(src.create({3, 1}, c.srcBpp));
        paintSource(src);
        QVDib dst;
        ASSERT_TRUE(dst.create({5, 2}, c.dstBpp));
        fill(dst, kBehind);
        const plat::Point s{0, 0}, d{1, 1};
        const plat::Size size{3, 1};
        copyTransparentShaded(&dst, &d, &src, &s, &size, kKey, kShadow);
        EXPECT_EQ(dst.getPixelColor(1, 1), kBehind) << "key left out";
        EXPECT_EQ(dst.getPixelColor(2, 1), c.shadowPixel);
        EXPECT_EQ(dst.getPixelColor(3, 1), kInk);
        EXPECT_EQ(dst.getPixelColor(4, 1), kBehind) << "outside the rectangle";
        EXPECT_EQ(dst.getPixelColor(2, 0), kBehind);
    }
}

TEST(CopyTransparentShaded, IsCutToBothPictures) {
    QVDib src;
    ASSERT_TRUE(src.create({3, 1}, 24));
    paintSource(src);
    QVDib dst;
    filled(dst, 24, {2, 1}, kBehind);
    const plat::Point s{0, 0}, d{-1, 0};
    const plat::Size size{30, 30};
    copyTransparentShaded(&dst, &d, &src, &s, &size, kKey, kShadow);
    EXPECT_EQ(dst.getPixelColor(0, 0), rgb(100, 48, 24));
    EXPECT_EQ(dst.getPixelColor(1, 0), kInk);
}

TEST(CopyHalfBright, HalvesEveryChannelAtSixteenToThirtyTwoBits) {
    struct Case {
        int bpp;
        plat::ColorRef in, out;
    };
    const std::vector<Case> cases = {{24, rgb(201, 100, 51), rgb(100, 50, 25)},
                                     {32, rgb(201, 100, 51), rgb(100, 50, 25)},
                                     // 5-5-5: 248 is field 31, halved to 15 -> 120.
                                     {16, rgb(248, 128, 8), rgb(120, 64, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        QVDib src;
        filled(src, c.bpp, {4, 4}, c.in);
        QVDib dst;
        filled(dst, c.bpp, {4, 4}, kBehind);
        const plat::Point s{1, 1}, d{0, 0};
        const plat::Size size{2, 2};
        copyHalfBright(&dst, &src, &s, &d, &size);
        EXPECT_EQ(dst.getPixelColor(0, 0), c.out);
        EXPECT_EQ(dst.getPixelColor(1, 1), c.out);
        EXPECT_EQ(dst.getPixelColor(2, 2), kBehind);
    }
}

TEST(CopyHalfBright, MixedOrPaletteDepthsChangeNothing) {
    for (auto [a, b] : std::vector<std::pair<int, int>>{{8, 24}, {24, 8}, {8, 8}, {16, 24}}) {
        SCOPED_TRACE(testing::Message() << a << "->" << b);
        QVDib src;
        filled(src, a, {2, 2}, rgb(255, 255, 255));
        QVDib dst;
        filled(dst, b, {2, 2}, 0);
        const plat::ColorRef before = dst.getPixelColor(0, 0);
        const plat::Point p{0, 0};
        const plat::Size size{2, 2};
        copyHalfBright(&dst, &src, &p, &p, &size);
        EXPECT_EQ(dst.getPixelColor(0, 0), before);
    }
}

TEST(LoadResourceId, FindsABitmapByItsNumber) {
    const std::string bytes = pbtest::packedDib(2, 1, kInk);
    plat::ResourceTable table;
    table.add(plat::RT_BITMAP, static_cast<uint16_t>(129), bytes);
    QVDib pic;
    EXPECT_TRUE(loadResourceId(&pic, 129, &table));
    EXPECT_EQ(pic.getPixelColor(1, 0), kInk);
    EXPECT_FALSE(loadResourceId(&pic, 130, &table));
    EXPECT_FALSE(pic.isValid());
    EXPECT_FALSE(loadResourceId(nullptr, 129, &table));
}
