/*
 * Checks QVDib pictures pixel by pixel: clipping, plain, keyed, masked and blended copies,
 * filling, darkening, building a region from a key colour, and drawing text through QVDibDC. Most
 * tests paint small pictures from rows of letters with make, run one operation, and compare what
 * letters reads back with a literal string. Larger pictures are filled by formula instead, and the
 * expected value of each pixel is worked out again from that formula. The tests share only
 * constants and helpers, so they can run in any order. Many loop over the bit depths, because the
 * same call must give matching pictures at each depth it supports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"

using plat::ColorRef;
using plat::Point;
using plat::Rect;
using plat::rgb;
using plat::Size;

namespace {

constexpr ColorRef kRed = rgb(255, 0, 0);
constexpr ColorRef kWhite = rgb(255, 255, 255);
constexpr ColorRef kBlue = rgb(0, 0, 255);

// A picture whose pixels are given as rows of letters: 'r' red, 'w' white,
// 'b' blue, '.' black (at 16 bits the colours the depth holds).
QVDib* make(QVDib& dib, int bpp, const std::vector<std::string>& rows) {
    // The first row sets the width for the whole picture, so rows must hold at least one string
    // and all strings must be equally long.
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows.front().size());
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(dib.create(Size{w, h}, bpp));
    int y = 0;
    for (const std::string& row : rows) {
        for (int x = 0; x < w; ++x) {
            // A letter outside the four also ends up as 0, so a mistyped row gives black pixels
            // instead of an error.
            const ColorRef c = row[x] == 'r'   ? kRed
                               : row[x] == 'w' ? kWhite
                               : row[x] == 'b' ? kBlue
                                               : 0;
            dib.getBitmap()->setPixel(x, y, c);
        }
        ++y;
    }
    return &dib;
}

// The picture as rows of letters (the reverse of make); '?' for other colours.
std::string letters(const QVDib& dib) {
    std::string s;
    for (int y = 0; y < dib.getHeight(); ++y) {
        for (int x = 0; x < dib.getWidth(); ++x) {
            const ColorRef c = dib.getPixelColor(x, y);
            // At 16 bits a channel keeps five bits, so 255 is stored as 31 and reads back as 31 *
            // 8 = 248. Accepting both forms lets one expected string serve every depth.
            const ColorRef red16 = rgb(248, 0, 0), white16 = rgb(248, 248, 248),
                           blue16 = rgb(0, 0, 248);
            s += (c == kRed || c == red16)       ? 'r'
                 : (c == kWhite || c == white16) ? 'w'
                 : (c == kBlue || c == blue16)   ? 'b'
                 : c == 0                        ? '.'
                                                 : '?';
        }
        // The bar closes every row, the last one included, so pixel (x, y) stands at index y *
        // (width + 1) + x.
        s += '|';
    }
    return s;
}

// Used twice in nested loops, this gives 16 pairs of source and destination depth.
const int kDepths[] = {8, 16, 24, 32};

}  // namespace

TEST(DibClip, WholeRectanglesOnly) {
    QVDib a, b;
    ASSERT_TRUE(a.create(Size{640, 480}, 24));
    ASSERT_TRUE(b.create(Size{640, 480}, 24));
    // A rectangle may touch the far edge but not pass it: from x 1 a width of 639 ends at 640 and
    // is accepted, while 640 ends at 641 and is refused. A negative origin or size is refused, and
    // an empty size is accepted.
    const struct {
        Point src, dst;
        Size size;
        bool ok;
    } cases[] = {
        {{0, 0}, {0, 0}, {640, 480}, true}, {{0, 0}, {1, 0}, {640, 480}, false},
        {{1, 1}, {0, 0}, {639, 479}, true}, {{1, 1}, {0, 0}, {640, 479}, false},
        {{0, 0}, {-1, 0}, {10, 10}, false}, {{0, 0}, {0, 0}, {-1, 5}, false},
        {{0, 0}, {0, 0}, {0, 0}, true},
    };
    for (const auto& c : cases) {
        // The size is passed through a pointer to a copy, which keeps the const table out of the
        // call's reach.
        Size s = c.size;
        EXPECT_EQ(b.clipRects(&a, &c.src, &c.dst, &s), c.ok) << c.dst.x << "," << c.size.cx;
    }
}

// Every depth pair copies, and a copy hanging over any edge of either
// picture draws only the part inside both.
TEST(DibCopy, CutToBothPicturesAtEveryDepth) {
    for (int from : kDepths)
        for (int to : kDepths) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            QVDib src, dst;
            make(src, from, {"rwb", "bwr"});
            make(dst, to, {"....", "....", "...."});
            // Of the five rows asked for, the source has two, and they land on destination rows 1
            // and 2. Across, source x 1 would land on x 4, past the right edge, so one column of
            // two pixels is all that is drawn.
            const Point sp{-1, 0}, dp{2, 1};
            const Size size{4, 5};
            dst.copy(&src, &sp, &dp, &size);
            // Source column -1 does not exist: destination x 2 stays; x 3 gets source x 0.
            EXPECT_EQ(letters(dst), "....|...r|...b|");
        }
}

TEST(DibCopy, FarOutsideDrawsNothing) {
    QVDib src, dst;
    make(src, 24, {"ww", "ww"});
    make(dst, 24, {"..", ".."});
    // The first two points put the 2 x 2 source just past the right edge and just above the top.
    // The last two sit near the ends of the int range, where adding the size to the position as
    // plain int would overflow.
    for (Point dp :
         {Point{2, 0}, Point{0, -2}, Point{-2147483647, 0}, Point{2147483600, 2147483600}}) {
        const Point sp{0, 0};
        // The size is far larger than either picture, so only the source's own two rows keep the
        // copy at y -2 from reaching row 0.
        const Size size{2147483647, 2147483647};
        dst.copy(&src, &sp, &dp, &size);
        dst.copyTransparent(&src, &sp, &dp, &size, 0);
        // At half weight a white pixel drawn by mistake would come out as 127 grey, which letters
        // shows as '?'.
        dst.copyBlend(&src, &sp, &dp, &size, 0, 128);
        EXPECT_EQ(letters(dst), "..|..|");
    }
}

TEST(DibCopy, OverlappingCopyWithinOnePicture) {
    for (int bpp : kDepths) {
        QVDib dib;
        make(dib, bpp, {"rwb.."});
        // The destination starts one pixel to the right of the source in the same row. Copying
        // pixel by pixel from the left would read pixels already overwritten and give "rrrrr", so
        // the result must be as if the source had been read first.
        const Point sp{0, 0}, dp{1, 0};
        const Size size{4, 1};
        dib.copy(&dib, &sp, &dp, &size);
        EXPECT_EQ(letters(dib), "rrwb.|") << bpp;
    }
}

TEST(DibCopy, TransparentLeavesOutExactlyTheKey) {
    for (int from : kDepths)
        for (int to : kDepths) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            QVDib src, dst;
            // Red stands at x 0 and x 2, so both a leading key pixel and one between drawn pixels
            // must leave the black destination showing.
            make(src, from, {"rwrb"});
            make(dst, to, {"...."});
            const Point sp{0, 0}, dp{0, 0};
            const Size size{4, 1};
            // The key as the source holds it (16 bits: the 5-5-5 red).
            dst.copyTransparent(&src, &sp, &dp, &size, src.getPixelColor(0, 0));
            EXPECT_EQ(letters(dst), ".w.b|");
        }
}

TEST(DibCopy, ThirtyTwoBitsComparesColourBytesButCopiesAllFour) {
    QVDib src, dst;
    make(src, 32, {"rw"});
    make(dst, 32, {".."});
    src.pixelAddress(0, 0)[3] = 0x55;  // a red pixel with a fourth byte is still the key
    src.pixelAddress(1, 0)[3] = 0x66;
    const Point sp{0, 0}, dp{0, 0};
    const Size size{2, 1};
    dst.copyTransparent(&src, &sp, &dp, &size, kRed);
    EXPECT_EQ(letters(dst), ".w|");
    EXPECT_EQ(dst.pixelAddress(1, 0)[3], 0x66);
    // The key pixel is left out whole: its 0x55 must not reach the destination even though its
    // colour bytes were skipped correctly.
    EXPECT_EQ(dst.pixelAddress(0, 0)[3], 0x00);
}

// One rule at every depth: pixels that differ from the key are taken.
TEST(DibCopy, MaskTakesPixelsThatDifferFromTheKey) {
    for (int from : kDepths)
        for (int to : kDepths) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            QVDib face, screen;
            make(face, from, {"wrww", "bwwr"});
            make(screen, to, {"....", "...."});
            const Point sp{0, 0}, dp{0, 0};
            const Size size{4, 2};
            // The key is read back from the white corner pixel, so at 16 bits it is 248 per
            // channel and still matches. With white as the key, the red and blue pixels are the
            // ones taken.
            screen.copyMask(&face, &sp, &dp, &size, face.getPixelColor(0, 0), 0);
            EXPECT_EQ(letters(screen), ".r..|b..r|");
        }
}

TEST(DibBlend, AlphaTable) {
    // Each channel becomes (source * alpha >> 8) + (destination * (256 - alpha) >> 8), rounding
    // down. White over black at 128 gives 255 * 128 >> 8 = 127, and at 64 the third row of
    // channels gives 255 * 64 >> 8 = 63 and 255 * 192 >> 8 = 191.
    const struct {
        int bpp;
        int alpha;
        ColorRef src, dst, want;
    } cases[] = {
        {24, 256, rgb(200, 100, 50), rgb(10, 20, 30), rgb(200, 100, 50)},
        {24, 0, rgb(200, 100, 50), rgb(10, 20, 30), rgb(10, 20, 30)},
        {24, 128, kWhite, 0, rgb(127, 127, 127)},
        {32, 128, kWhite, 0, rgb(127, 127, 127)},
        {24, 64, rgb(255, 0, 255), rgb(0, 255, 0), rgb(63, 191, 63)},
        // 16 bits blends the 5-bit fields: 31 * 128 >> 8 = 15 -> 120.
        {16, 128, kWhite, 0, rgb(120, 120, 120)},
        {16, 256, rgb(248, 0, 0), rgb(0, 248, 0), rgb(248, 0, 0)},
        // Weights outside 0..256 are held to the range.
        {24, 300, rgb(200, 100, 50), rgb(10, 20, 30), rgb(200, 100, 50)},
        {24, -5, rgb(200, 100, 50), rgb(10, 20, 30), rgb(10, 20, 30)},
    };
    for (const auto& c : cases) {
        QVDib src, dst;
        ASSERT_TRUE(src.create(Size{1, 1}, c.bpp));
        ASSERT_TRUE(dst.create(Size{1, 1}, c.bpp));
        src.getBitmap()->setPixel(0, 0, c.src);
        dst.getBitmap()->setPixel(0, 0, c.dst);
        const Point p{0, 0};
        const Size size{1, 1};
        // The key matches none of the source colours in the table, so every case really is blended
        // and none passes because its pixel was left out.
        dst.copyBlend(&src, &p, &p, &size, rgb(1, 2, 3), c.alpha);
        EXPECT_EQ(dst.getPixelColor(0, 0), c.want) << c.bpp << " alpha " << c.alpha;
    }
}

TEST(DibBlend, KeyIsLeftOutAndDepthsMustMatch) {
    QVDib src, dst;
    make(src, 32, {"rw"});
    make(dst, 32, {"bb"});
    dst.pixelAddress(1, 0)[3] = 0x77;
    const Point p{0, 0};
    const Size size{2, 1};
    // Weight 256 takes the source entirely, so the white pixel replaces blue while the red key
    // pixel leaves blue in place.
    dst.copyBlend(&src, &p, &p, &size, kRed, 256);
    EXPECT_EQ(letters(dst), "bw|");
    // A blend writes the three colour bytes only, unlike copyTransparent, which carries the
    // source's fourth byte across.
    EXPECT_EQ(dst.pixelAddress(1, 0)[3], 0x77);
    QVDib other;
    make(other, 24, {"ww"});
    // Creating the picture again brings back two blue pixels, so the unchanged result below shows
    // that a 24-bit source blended into a 32-bit picture draws nothing, although a plain copy
    // between those depths works.
    make(dst, 32, {"bb"});
    dst.copyBlend(&other, &p, &p, &size, kRed, 256);
    EXPECT_EQ(letters(dst), "bb|");
}

TEST(DibFill, ExactRowsAndCutToThePicture) {
    QVDib dib;
    ASSERT_TRUE(dib.create(Size{40, 30}, 16));
    // Right and bottom are exclusive: x runs from 10 to 29 on row 20 alone, which makes the 20
    // pixels counted below.
    const Rect row{10, 20, 30, 21};
    dib.fillRect(&row, kWhite);
    int count = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (dib.getPixelColor(x, y) != 0) {
                ++count;
                EXPECT_EQ(y, 20);
                EXPECT_GE(x, 10);
                EXPECT_LT(x, 30);
            }
    EXPECT_EQ(count, 20);

    QVDib small;
    make(small, 24, {"...", "..."});
    // Cut to the 3 x 2 picture, this leaves x 0 and 1 on row 1.
    const Rect over{-5, 1, 2, 99};
    small.fillRect(&over, kBlue);
    EXPECT_EQ(letters(small), "...|bb.|");
    QVDib indexed;
    // At 8 bits fillRect leaves the picture as it was, so a caller cannot count on it to clear an
    // indexed picture.
    make(indexed, 8, {"..."});
    const Rect all{0, 0, 3, 1};
    indexed.fillRect(&all, kWhite);
    EXPECT_EQ(letters(indexed), "...|");
}

TEST(DibDarken, HalvesEveryChannelButTheKey) {
    QVDib dib;
    ASSERT_TRUE(dib.create(Size{3, 1}, 24));
    // Odd values show that halving rounds down: 101 becomes 50, 7 becomes 3, and the 3s of the
    // last pixel become 1.
    dib.getBitmap()->setPixel(0, 0, rgb(200, 101, 7));
    dib.getBitmap()->setPixel(1, 0, kWhite);
    dib.getBitmap()->setPixel(2, 0, rgb(3, 3, 3));
    const Rect all{0, 0, 3, 1};
    dib.darken(&all, kWhite);
    EXPECT_EQ(dib.getPixelColor(0, 0), rgb(100, 50, 3));
    EXPECT_EQ(dib.getPixelColor(1, 0), kWhite);
    EXPECT_EQ(dib.getPixelColor(2, 0), rgb(1, 1, 1));

    // With black as the key, long rows (one run of bytes each) halve every
    // channel; black stays black.
    QVDib wide;
    ASSERT_TRUE(wide.create(Size{41, 2}, 24));
    // Only row 1 is painted, with black at every fifth pixel. The green value of 255 keeps the
    // others from being black, and x * 6 + 1 reaches at most 241, so it fits a byte.
    for (int x = 0; x < 41; ++x)
        wide.getBitmap()->setPixel(x, 1, x % 5 == 0 ? 0 : rgb(static_cast<uint8_t>(x * 6 + 1), 255,
                                                               static_cast<uint8_t>(x)));
    // Columns 0 and 40 and the whole of row 0 lie outside, so a run that starts early or ends late
    // shows up as a changed pixel.
    const Rect lower{1, 1, 40, 2};
    wide.darken(&lower, 0);
    for (int x = 0; x < 41; ++x) {
        const bool inside = x >= 1 && x < 40;
        // The colour before darkening is worked out from the same formula as the painting loop,
        // since the picture no longer holds it. The two must be changed together.
        const ColorRef was =
            x % 5 == 0 ? 0 : rgb(static_cast<uint8_t>(x * 6 + 1), 255, static_cast<uint8_t>(x));
        const ColorRef want = inside ? rgb(static_cast<uint8_t>(plat::redOf(was) >> 1),
                                           static_cast<uint8_t>(plat::greenOf(was) >> 1),
                                           static_cast<uint8_t>(plat::blueOf(was) >> 1))
                                     : was;
        EXPECT_EQ(wide.getPixelColor(x, 1), want) << x;
        EXPECT_EQ(wide.getPixelColor(x, 0), 0u) << x;
    }

    QVDib d16;
    ASSERT_TRUE(d16.create(Size{1, 1}, 16));
    d16.getBitmap()->setPixel(0, 0, rgb(248, 64, 8));  // fields 31, 8, 1
    // The rectangle hangs over all four edges and must be cut to the single pixel. The fields are
    // halved as 5-bit numbers: 31, 8 and 1 become 15, 4 and 0, which read back as 120, 32 and 0.
    const Rect one{-1, -1, 5, 5};
    d16.darken(&one, 0);
    EXPECT_EQ(d16.getPixelColor(0, 0), rgb(120, 32, 0));
}

TEST(DibRegion, KeyColouredPixelsAreLeftOut) {
    QVDib dib;
    make(dib, 24, {"wwrww", "rrrrr", "wrwrw"});
    auto region = QVDib::createRegion(&dib, kWhite);
    ASSERT_TRUE(region);
    std::string s;
    // The probe goes one point beyond the picture on each side, giving 5 rows of 7 characters, so
    // the border of dots proves that the region does not spill over the edges.
    for (int y = -1; y <= 3; ++y)
        for (int x = -1; x <= 5; ++x) s += region->contains(Point{x, y}) ? '#' : '.';
    EXPECT_EQ(s,
              "......."
              "...#..."
              ".#####."
              "..#.#.."
              ".......");

    QVDib none;
    make(none, 16, {"rr", "rr"});
    auto whole = QVDib::createRegion(&none, kWhite);
    EXPECT_TRUE(plat::regionEquals(*whole, plat::Region(Rect{0, 0, 2, 2})));
    QVDib all;
    make(all, 8, {"ww", "ww"});
    // A picture made up of the key alone gives a region that exists but is empty, while a picture
    // that was never created gives null. Callers have to tell the two apart.
    EXPECT_TRUE(QVDib::createRegion(&all, kWhite)->isEmpty());
    QVDib empty;
    EXPECT_EQ(QVDib::createRegion(&empty, kWhite), nullptr);
}

// Whether a region is exactly the picture's pixels whose colour is not the
// key: each of them in it, no other point, and none covered twice (the area
// would count it again).
void expectShape(const QVDib& dib, ColorRef key, const plat::Region& region) {
    int64_t shown = 0;
    for (int y = -1; y <= dib.getHeight(); ++y)
        for (int x = -1; x <= dib.getWidth(); ++x) {
            // The bounds are tested first, so getPixelColor is never asked for a point outside the
            // picture.
            const bool in = x >= 0 && y >= 0 && x < dib.getWidth() && y < dib.getHeight() &&
                            dib.getPixelColor(x, y) != key;
            EXPECT_EQ(region.contains(Point{x, y}), in) << x << "," << y;
            shown += in;
        }
    EXPECT_EQ(plat::regionArea(region), shown);
}

TEST(DibRegion, ShapeIsEveryPixelNotOfTheKeyAndRepeatedRowsShareRectangles) {
    // A run of shown pixels is one rectangle, and consecutive rows with the same runs share
    // theirs. The ring needs one for its top, two for the sides over both middle rows, and one for
    // its bottom: 4. In "bands apart" the empty row separates equal rows, so their two runs count
    // twice. In the last row of "speckled" black and red are neighbours and form one run, since
    // only the key splits runs.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        size_t rects;  // with the colour of pixel (0, 0) as the key
    } kShapes[] = {
        {"ring", {"wwwww", "wrrrw", "wrwrw", "wrwrw", "wrrrw", "wwwww"}, 4},
        {"steps", {"rwwww", "rrwww", "rrrww", "rrrrw"}, 4},
        {"bands apart", {"wrrwr", "wrrwr", "wwwww", "wrrwr"}, 4},
        {"speckled", {"wrwbw", "bwrww", "bwrww", "w.w.r"}, 6},
        {"solid", {"www", "rrr", "rrr"}, 1},
        {"one column", {"w"}, 0},
    };
    for (const auto& shape : kShapes)
        for (int bpp : {8, 16, 24, 32}) {
            SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(bpp));
            QVDib dib;
            make(dib, bpp, shape.rows);
            // Reading the key back gives the colour as this depth holds it. In "steps" the corner
            // is red, so there the white part forms the region.
            const ColorRef key = dib.getPixelColor(0, 0);
            auto region = QVDib::createRegion(&dib, key);
            ASSERT_TRUE(region);
            expectShape(dib, key, *region);
            EXPECT_EQ(region->rects().size(), shape.rects);
        }
}

// The stored bits that are no part of a colour do not keep a pixel from being
// the key, and a key that no pixel can have leaves the whole picture.
TEST(DibRegion, KeyIsComparedAsTheColourThePixelShows) {
    QVDib d32;
    make(d32, 32, {"rrw", "wrr"});
    d32.pixelAddress(2, 0)[3] = 0x7F;  // the fourth byte of a white pixel
    auto region = QVDib::createRegion(&d32, kWhite);
    expectShape(d32, kWhite, *region);
    EXPECT_FALSE(region->contains(Point{2, 0}));

    QVDib d16;
    make(d16, 16, {"rw", "wr"});
    const ColorRef white16 = d16.getPixelColor(1, 0);
    // The pixel is stored low byte first, so byte 1 holds the upper half and 0x80 is bit 15, above
    // the three 5-bit fields.
    d16.pixelAddress(1, 0)[1] |= 0x80;  // the unused top bit
    region = QVDib::createRegion(&d16, white16);
    expectShape(d16, white16, *region);
    EXPECT_FALSE(region->contains(Point{1, 0}));
    // White itself is no 5-5-5 colour: nothing is left out.
    region = QVDib::createRegion(&d16, kWhite);
    EXPECT_TRUE(plat::regionEquals(*region, plat::Region(Rect{0, 0, 2, 2})));

    // No pixel shows this value, so the region covers the full 3 x 2 picture, white pixels
    // included.
    region = QVDib::createRegion(&d32, plat::kInvalidColor);
    EXPECT_TRUE(plat::regionEquals(*region, plat::Region(Rect{0, 0, 3, 2})));
}

// Text drawn on a key-coloured picture through its device context, then
// copied with the key left out, lands as exactly the text colour.
TEST(DibDC, TextOnAPictureSurvivesAKeyCopy) {
    for (int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        QVDib label, screen;
        ASSERT_TRUE(label.create(Size{40, 20}, bpp));
        ASSERT_TRUE(screen.create(Size{40, 20}, 24));
        const Rect all = label.getRect();
        {
            // The inner block ends the device context's life before the label is copied and read.
            QVDibDC dc(&label, nullptr, 0, plat::TRANSPARENT);
            EXPECT_EQ(dc.bkMode(), plat::TRANSPARENT);
            EXPECT_EQ(dc.bitmap(), label.getBitmap());
            dc.fillSolidRect(all, kWhite);
            dc.selectFont(plat::Font::create(16, plat::FW_BOLD, "ＭＳ ゴシック"));
            dc.setTextColor(kBlue);
            dc.textOut(2, 2, "字A");
        }
        const Point p{0, 0};
        const Size size = label.getSize();
        // The text starts at (2, 2), so the corner still holds the ground colour, in the form the
        // label's depth gives it.
        screen.copyTransparent(&label, &p, &p, &size, label.getPixelColor(0, 0));
        int blue = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const ColorRef c = screen.getPixelColor(x, y);
                // A screen pixel is either untouched black or exactly the label's colour; a shade
                // mixed in on the way would fail here.
                EXPECT_TRUE(c == 0 || c == label.getPixelColor(x, y)) << x << "," << y;
                blue += c != 0 ? 1 : 0;
            }
        // Glyph shapes depend on the font, so there is no exact count, only enough pixels to show
        // that text was drawn. Without this, a blank label would pass.
        EXPECT_GT(blue, 20);
    }
}

// Rows long enough for the eight-pixel steps, with pixels that differ from
// the key in one byte only, at every width up to a few steps and at odd
// offsets: each pixel is the source's unless it is exactly the key.
TEST(DibCopy, LongRowsLeaveOutExactlyTheKey) {
    const ColorRef key = rgb(255, 0, 255);
    // The first three differ from the key by 1 in a single channel, which catches a comparison
    // that looks at only some of the bytes.
    const ColorRef nearKey[] = {rgb(254, 0, 255), rgb(255, 1, 255), rgb(255, 0, 254), kWhite, 0};
    for (int bpp : {24, 32})
        for (int width = 1; width <= 41; ++width)
            for (int offset : {0, 1, 5}) {
                SCOPED_TRACE(testing::Message() << bpp << " bits, width " << width << " at "
                                                << offset);
                QVDib src, dst;
                ASSERT_TRUE(src.create(Size{width, 2}, bpp));
                ASSERT_TRUE(dst.create(Size{width + offset, 2}, bpp));
                // The seed comes from the width and offset, so a failing case repeats with the
                // same pixels. The arithmetic is unsigned, where wrapping is well defined.
                uint32_t seed = static_cast<uint32_t>(width * 31 + offset);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x) {
                        seed = seed * 1103515245u + 12345u;
                        // Runs of keys and others, broken now and then.
                        const bool keyed = (x / 9 + y) % 2 == 0 ? (seed >> 16) % 7 != 0
                                                                 : (seed >> 16) % 7 == 0;
                        src.getBitmap()->setPixel(x, y, keyed ? key : nearKey[(seed >> 8) % 5]);
                    }
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width + offset; ++x)
                        dst.getBitmap()->setPixel(x, y, kBlue);
                const Point sp{0, 0}, dp{offset, 0};
                const Size size{width, 2};
                dst.copyTransparent(&src, &sp, &dp, &size, key);
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < width; ++x) {
                        const ColorRef s = src.getPixelColor(x, y);
                        ASSERT_EQ(dst.getPixelColor(x + offset, y), s == key ? kBlue : s)
                            << x << "," << y;
                    }
                // The columns left of the offset were not part of the copy and must still be blue.
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < offset; ++x) ASSERT_EQ(dst.getPixelColor(x, y), kBlue);
            }
}

// Drawn opaque, every pixel is weighed, those of the key colour as well; a
// 32-bit pixel's fourth byte stays as it was.
TEST(DibBlend, AllPixelsWeighedWhenDrawnOpaque) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        QVDib src, dst;
        // The black and red pixels would be natural keys; here they have to replace the white
        // ground like the others.
        make(src, bpp, {".w.r.b.w.r.b"});
        make(dst, bpp, {"wwwwwwwwwwww"});
        // The marked pixel does receive a new colour, black over white, so its fourth byte is
        // checked on a pixel that was written.
        if (bpp == 32) dst.pixelAddress(2, 0)[3] = 0x44;
        const Point p{0, 0};
        const Size size{12, 1};
        dst.copyBlendAll(&src, &p, &p, &size, 256);
        EXPECT_EQ(letters(dst), ".w.r.b.w.r.b|");
        if (bpp == 32) {
            EXPECT_EQ(dst.pixelAddress(2, 0)[3], 0x44);
        }
    }
}

// Each channel of an opaque blend is (source x a >> 8) + (destination x
// (256 - a) >> 8), at every weight, over rows long enough for the wide steps
// and their leftovers; the fused blend over a ground colour gives the same.
TEST(DibBlend, OpaqueBlendWeighsEachChannel) {
    // A value that depends only on position, byte and seed can be worked out again after the blend
    // has overwritten it. For x 1, y 0, c 0 and seed 1 it is 54 * 7 = 378, modulo 256 = 122.
    auto channel = [](int x, int y, int c, int seed) {
        return static_cast<uint8_t>((x * 53 + y * 29 + c * 97 + seed) * 7 % 256);
    };
    constexpr int kW = 37, kH = 3;
    const ColorRef ground = rgb(9, 200, 77);
    for (int bpp : {24, 32})
        for (int alpha : {0, 1, 64, 128, 255, 256}) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, alpha " << alpha);
            QVDib src, dst, over;
            ASSERT_TRUE(src.create(Size{kW, kH}, bpp));
            ASSERT_TRUE(dst.create(Size{kW, kH}, bpp));
            ASSERT_TRUE(over.create(Size{kW, kH}, bpp));
            const int bytes = bpp / 8;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int c = 0; c < bytes; ++c) {
                        src.pixelAddress(x, y)[c] = channel(x, y, c, 1);
                        dst.pixelAddress(x, y)[c] = channel(x, y, c, 2);
                        // The third picture gets contents of its own, which must not show in the
                        // result: copyBlendAllOver weighs the source against the ground colour
                        // instead of what the destination held.
                        over.pixelAddress(x, y)[c] = channel(x, y, c, 3);
                    }
            const Point p{0, 0};
            const Size size{kW, kH};
            dst.copyBlendAll(&src, &p, &p, &size, alpha);
            over.copyBlendAllOver(&src, &p, &p, &size, alpha, ground);
            // Pixels are stored blue, green, red, so the ground colour is laid out as 77, 200, 9
            // to be indexed by the same c as the picture bytes.
            const uint8_t groundBytes[3] = {plat::blueOf(ground), plat::greenOf(ground),
                                            plat::redOf(ground)};
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    for (int c = 0; c < bytes; ++c) {
                        const int s = channel(x, y, c, 1);
                        // This test also keeps c within the three entries of groundBytes.
                        if (c == 3) {
                            // Not colour: left as it was.
                            ASSERT_EQ(dst.pixelAddress(x, y)[c], channel(x, y, c, 2));
                            ASSERT_EQ(over.pixelAddress(x, y)[c], channel(x, y, c, 3));
                            continue;
                        }
                        // Each product is shifted before the sum, so the rounding losses add up:
                        // 255 over 255 at weight 128 gives 127 + 127 = 254. Adding first and
                        // shifting once would give 255 and fail here.
                        ASSERT_EQ(dst.pixelAddress(x, y)[c],
                                  ((s * alpha) >> 8) + ((channel(x, y, c, 2) * (256 - alpha)) >> 8))
                            << x << "," << y << " channel " << c;
                        ASSERT_EQ(over.pixelAddress(x, y)[c],
                                  ((s * alpha) >> 8) + ((groundBytes[c] * (256 - alpha)) >> 8))
                            << x << "," << y << " channel " << c;
                    }
        }
}

TEST(DibFill, LongRowsAtEveryDepthKeepTheFourthByte) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        QVDib dib;
        ASSERT_TRUE(dib.create(Size{20, 4}, bpp));
        // Pixel (5, 2) lies inside the rectangle, so the fill changes its colour and must leave
        // this byte alone.
        if (bpp == 32) dib.pixelAddress(5, 2)[3] = 0x33;
        const Rect r{3, 1, 19, 3};
        dib.fillRect(&r, kWhite);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 20; ++x)
                EXPECT_EQ(letters(dib)[static_cast<size_t>(y * 21 + x)],
                          x >= 3 && x < 19 && y >= 1 && y < 3 ? 'w' : '.')
                    << x << "," << y;
        if (bpp == 32) {
            EXPECT_EQ(dib.pixelAddress(5, 2)[3], 0x33);
        }
    }
}
