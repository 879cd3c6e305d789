#include <gtest/gtest.h>

#include "foundation/QVDib.h"
#include "foundation/QVKeyRuns.h"

using plat::ColorRef;
using plat::rgb;

namespace {

constexpr ColorRef kKey = rgb(255, 0, 255);

// Runs of keys and others of every length, with colours one byte off the key.
void paint(QVDib& dib, uint32_t seed) {
    const ColorRef nearKey[] = {rgb(254, 0, 255), rgb(255, 1, 255), rgb(255, 0, 254), 0,
                                rgb(9, 8, 7)};
    for (int y = 0; y < dib.getHeight(); ++y)
        for (int x = 0; x < dib.getWidth(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool keyed = (seed >> 16) % 3 != 0;
            dib.getBitmap()->setPixel(x, y, keyed ? kKey : nearKey[(seed >> 8) % 5]);
        }
}

}  // namespace

// Copied through its runs, a picture lands on the screen exactly as a keyed
// copy puts it, wherever it stands, also partly outside the screen.
TEST(KeyRuns, CopyMatchesAKeyedCopyEverywhere) {
    for (int bpp : {24, 32})
        for (plat::Point at : {plat::Point{0, 0}, plat::Point{3, 2}, plat::Point{-4, 1},
                               plat::Point{20, -3}, plat::Point{25, 14}, plat::Point{-40, 0}}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits at " << at.x << "," << at.y);
            QVDib picture, viaRuns, viaCopy;
            ASSERT_TRUE(picture.create(plat::Size{23, 9}, bpp));
            paint(picture, static_cast<uint32_t>(bpp));
            for (QVDib* screen : {&viaRuns, &viaCopy}) {
                ASSERT_TRUE(screen->create(plat::Size{30, 16}, bpp));
                const plat::Rect all = screen->getRect();
                screen->fillRect(&all, rgb(0, 0, 200));
            }
            QVKeyRuns runs;
            ASSERT_TRUE(runs.build(picture, kKey));
            ASSERT_TRUE(runs.copy(viaRuns, picture, at));
            const plat::Point origin{0, 0};
            const plat::Size size = picture.getSize();
            viaCopy.copyTransparent(&picture, &origin, &at, &size, kKey);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 30; ++x)
                    ASSERT_EQ(viaRuns.getPixelColor(x, y), viaCopy.getPixelColor(x, y))
                        << x << "," << y;
        }
}

TEST(KeyRuns, RunsServeOnlyThePictureTheyWereBuiltFor) {
    QVDib picture, other, screen16, screen;
    ASSERT_TRUE(picture.create(plat::Size{8, 4}, 24));
    ASSERT_TRUE(other.create(plat::Size{9, 4}, 24));
    ASSERT_TRUE(screen.create(plat::Size{16, 16}, 24));
    ASSERT_TRUE(screen16.create(plat::Size{16, 16}, 16));
    QVKeyRuns runs;
    EXPECT_FALSE(runs.copy(screen, picture, {0, 0})) << "not built";
    ASSERT_TRUE(runs.build(picture, kKey));
    EXPECT_FALSE(runs.copy(screen, other, {0, 0})) << "another size";
    EXPECT_FALSE(runs.copy(screen16, picture, {0, 0})) << "another depth";
    QVDib sixteen;
    ASSERT_TRUE(sixteen.create(plat::Size{8, 4}, 16));
    EXPECT_FALSE(runs.build(sixteen, kKey));
    EXPECT_FALSE(runs.isBuilt());
}
