#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"
#include "foundation/tests/support/DibData.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceTable.h"
#include "platform/tests/support/ScratchDir.h"

using plat::ColorRef;
using plat::rgb;

namespace {

bool loadBytes(QVDib& dib, const std::string& bytes) {
    return dib.loadPacked(reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<uint32_t>(bytes.size()));
}

void put32(std::string& s, size_t at, uint32_t v) {
    std::memcpy(&s[at], &v, 4);
}
void put16(std::string& s, size_t at, uint16_t v) {
    std::memcpy(&s[at], &v, 2);
}

constexpr ColorRef kGrey = rgb(128, 128, 128);
constexpr ColorRef kWhite = rgb(255, 255, 255);

// The golden pictures are 3 x 2: top row red, green, blue; bottom row white,
// black, grey (the 1-bit one white, black, white over black, white, black).
struct Golden {
    const char* file;
    int bpp;
    ColorRef pixels[6];
};
const Golden kGolden[] = {
    {"g1.bmp", 1, {kWhite, 0, kWhite, 0, kWhite, 0}},
    {"g4.bmp", 4, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), kWhite, 0, kGrey}},
    {"g8.bmp", 8, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), kWhite, 0, kGrey}},
    {"g16.bmp", 16, {rgb(248, 0, 0), rgb(0, 248, 0), rgb(0, 0, 248), rgb(248, 248, 248), 0, kGrey}},
    {"g16_565.bmp",
     16,
     {rgb(248, 0, 0), rgb(0, 248, 0), rgb(0, 0, 248), rgb(248, 248, 248), 0, kGrey}},
    {"g24.bmp", 24, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), kWhite, 0, kGrey}},
    {"g32.bmp", 32, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), kWhite, 0, kGrey}},
};

void expectPixels(const QVDib& dib, const Golden& g) {
    ASSERT_TRUE(dib.isValid());
    ASSERT_EQ(dib.getWidth(), 3);
    ASSERT_EQ(dib.getHeight(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dib.getPixelColor(i % 3, i / 3), g.pixels[i]) << i;
}

}  // namespace

TEST(DibLoad, GoldenFilesPerDepthFromFileAndMemory) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.file);
        QVDib fromFile, fromMemory;
        ASSERT_TRUE(fromFile.loadFile(dibDataFile(g.file).c_str()));
        EXPECT_EQ(fromFile.getBitCount(), g.bpp);
        expectPixels(fromFile, g);
        ASSERT_TRUE(loadBytes(fromMemory, readDibData(g.file)));
        expectPixels(fromMemory, g);
        EXPECT_EQ(fromMemory.getStride(), QVDib::calcStride(3, g.bpp));
        EXPECT_EQ(fromMemory.getPalette() != nullptr, true);
    }
}

TEST(DibLoad, ConvertTo24KeepsEveryDepthsColours) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.file);
        QVDib dib;
        ASSERT_TRUE(loadBytes(dib, readDibData(g.file)));
        ASSERT_TRUE(dib.convertTo24());
        EXPECT_EQ(dib.getBitCount(), 24);
        EXPECT_EQ(dib.getStride(), 12);
        EXPECT_EQ(dib.getBytesPerPixel(), 3);
        expectPixels(dib, g);
    }
}

// Each case breaks one promise of the header; none may be read.
TEST(DibLoad, RefusesHeadersThatDoNotMatchTheData) {
    const std::string g8 = readDibData("g8.bmp");  // table of 6 at 54, pixels at 78
    const std::string g16 = readDibData("g16_565.bmp");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"58 bytes", g8.substr(0, 58)},
        {"no BM", "XM" + g8.substr(2)},
        {"pixels cut short", g8.substr(0, g8.size() - 1)},
        {"bits offset past the end",
         [&] {
             auto s = g8;
             put32(s, 10, 0x1000);
             return s;
         }()},
        {"bits offset inside the colour table",
         [&] {
             auto s = g8;
             put32(s, 10, 60);
             return s;
         }()},
        {"bits offset wraps",
         [&] {
             auto s = g8;
             put32(s, 10, 0xFFFFFFF0u);
             return s;
         }()},
        {"colour count above 2^bpp",
         [&] {
             auto s = g8;
             put32(s, 46, 257);
             return s;
         }()},
        {"colour table past the end",
         [&] {
             auto s = g8;
             put32(s, 46, 200);
             return s;
         }()},
        {"run-length compressed",
         [&] {
             auto s = g8;
             put32(s, 30, 1);
             return s;
         }()},
        {"top-down rows",
         [&] {
             auto s = g8;
             put32(s, 22, static_cast<uint32_t>(-2));
             return s;
         }()},
        {"zero width",
         [&] {
             auto s = g8;
             put32(s, 18, 0);
             return s;
         }()},
        {"2 bits a pixel",
         [&] {
             auto s = g8;
             put16(s, 28, 2);
             return s;
         }()},
        {"size overflows",
         [&] {
             auto s = g8;
             put32(s, 18, 0x7FFFFFFF);
             put32(s, 22, 0x7FFFFFFF);
             return s;
         }()},
        {"short header size",
         [&] {
             auto s = g8;
             put32(s, 14, 12);
             return s;
         }()},
        {"header longer than data",
         [&] {
             auto s = g8;
             put32(s, 14, 4000);
             return s;
         }()},
        {"bit fields at 8 bits",
         [&] {
             auto s = g8;
             put32(s, 30, 3);
             return s;
         }()},
        {"scattered masks",
         [&] {
             auto s = g16;
             put32(s, 54, 0xA800);
             return s;
         }()},
    };
    for (const auto& c : cases) {
        QVDib dib;
        ASSERT_TRUE(dib.create(plat::Size{2, 2}, 24));
        EXPECT_FALSE(loadBytes(dib, c.bytes)) << c.what;
        EXPECT_FALSE(dib.isValid()) << c.what;
        EXPECT_EQ(dib.getBitCount(), 0) << c.what;
    }
}

TEST(DibLoad, MissingOrEmptyFile) {
    QVDib dib;
    EXPECT_FALSE(dib.loadFile(""));
    EXPECT_FALSE(dib.loadFile(nullptr));
    EXPECT_FALSE(dib.loadFile(dibDataFile("nothing-here.bmp").c_str()));
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("empty.bmp"), ""));
    EXPECT_FALSE(dib.loadFile(dir.file("empty.bmp").c_str()));
}

TEST(DibLoad, BitmapResourceIsAPackedPictureWithoutFileHeader) {
    const std::string packed = readDibData("g8.bmp").substr(14);
    plat::ResourceTable table;
    table.add(plat::RT_BITMAP, "BUTTON", packed);
    table.add(plat::RT_BITMAP, "BROKEN", std::string_view(packed).substr(0, 60));
    QVDib dib;
    ASSERT_TRUE(dib.loadResource("button", &table));
    expectPixels(dib, kGolden[2]);

    ScratchDir dir;
    ASSERT_TRUE(QVTraceManager::instance().open(dir.file("t.log").c_str(), nullptr, 10));
    EXPECT_FALSE(dib.loadResource("MISSING", &table));
    EXPECT_FALSE(dib.isValid());
    EXPECT_FALSE(dib.loadResource("BROKEN", &table));
    EXPECT_FALSE(dib.loadResource("BUTTON", nullptr));
    QVTraceManager::instance().close();
    std::string log;
    plat::fs::readFile(dir.file("t.log"), log);
    EXPECT_NE(log.find("resource not found(LockResource). resId=MISSING"), std::string::npos);
    EXPECT_NE(log.find("failed bitmap(CreateDIBSection). name=BROKEN"), std::string::npos);
}

TEST(DibCreate, DefaultStateAndTables) {
    QVDib dib;
    EXPECT_FALSE(dib.isValid());
    EXPECT_EQ(dib.getBitCount(), 0);
    ASSERT_TRUE(dib.create(plat::Size{640, 480}, 24));
    EXPECT_EQ(dib.getStride(), 1920);
    EXPECT_EQ(dib.getBytesPerPixel(), 3);
    EXPECT_EQ(dib.getPixelColor(639, 479), 0u);
    EXPECT_EQ(dib.getRect(), (plat::Rect{0, 0, 640, 480}));

    ASSERT_TRUE(dib.create(plat::Size{4, 4}, 8));
    const plat::RgbQuad* t = dib.colorTable();
    auto colorOf = [&](int i) { return rgb(t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue); };
    EXPECT_EQ(colorOf(100), rgb(204, 204, 102));
    EXPECT_EQ(colorOf(215), kWhite);
    EXPECT_EQ(colorOf(1), rgb(51, 0, 0));
    EXPECT_EQ(colorOf(6), rgb(0, 51, 0));
    EXPECT_EQ(colorOf(224), rgb(8, 8, 8));
    EXPECT_EQ(colorOf(254), rgb(248, 248, 248));
    EXPECT_EQ(colorOf(255), kWhite);
    ASSERT_TRUE(dib.getPalette());
    EXPECT_EQ(dib.getPalette()->size(), 256);
    EXPECT_EQ(dib.getPixelColor(0, 0), 0u);  // entry 0 is black

    EXPECT_FALSE(dib.create(plat::Size{0, 4}, 24));
    EXPECT_FALSE(dib.isValid());
    EXPECT_FALSE(dib.create(plat::Size{4, 4}, 12));
}

TEST(DibCreate, StrideTable) {
    const struct {
        int width, bpp, stride;
    } cases[] = {{3, 24, 12}, {3, 8, 4},   {100, 4, 52}, {100, 1, 16},
                 {1, 16, 4},  {5, 32, 20}, {33, 1, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(QVDib::calcStride(c.width, c.bpp), c.stride) << c.width << "x" << c.bpp;
    EXPECT_EQ(QVDib::calcBytesPerPixel(1), 1);
    EXPECT_EQ(QVDib::calcBytesPerPixel(16), 2);
    EXPECT_EQ(QVDib::calcBytesPerPixel(32), 4);
}

TEST(DibPixels, SixteenBitFieldsRoundTrip) {
    QVDib dib;
    ASSERT_TRUE(dib.create(plat::Size{2, 1}, 16));
    uint8_t* p = dib.pixelAddress(1, 0);
    const uint16_t v = 31 << 10 | 0 << 5 | 31;
    std::memcpy(p, &v, 2);
    EXPECT_EQ(dib.getPixelColor(1, 0), rgb(248, 0, 248));
    EXPECT_EQ(plat::colorToRgb555(rgb(248, 0, 248)), v);
    EXPECT_EQ(plat::colorToRgb555(rgb(255, 7, 8)), 31 << 10 | 0 << 5 | 1);
}

TEST(DibPixels, FourBitNibbles) {
    QVDib dib;
    ASSERT_TRUE(dib.create(plat::Size{3, 1}, 4));
    dib.getBits()[0] = 0x9C;  // x 0 -> entry 9 (red), x 1 -> entry 12 (blue)
    EXPECT_EQ(dib.getPixelColor(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(dib.getPixelColor(1, 0), rgb(0, 0, 255));
    EXPECT_EQ(dib.getPixelColor(2, 0), 0u);
    EXPECT_EQ(dib.getPixelColor(3, 0), plat::kInvalidColor);
}

TEST(DibCreate, CreateFromCopiesARectangleAndTheTable) {
    QVDib src, part;
    ASSERT_TRUE(loadBytes(src, readDibData("g8.bmp")));
    const plat::Rect r{1, 0, 3, 2};
    ASSERT_TRUE(part.createFrom(&src, &r));
    EXPECT_EQ(part.getBitCount(), 8);
    EXPECT_EQ(part.getSize(), (plat::Size{2, 2}));
    EXPECT_EQ(part.colorCount(), 6);
    EXPECT_EQ(part.getPixelColor(0, 0), rgb(0, 255, 0));
    EXPECT_EQ(part.getPixelColor(1, 1), kGrey);
    QVDib empty;
    EXPECT_FALSE(part.createFrom(&empty, &r));
    EXPECT_FALSE(part.isValid());
}

TEST(DibCreate, AfterLoadDecidesTheAnswer) {
    struct Refusing : QVDib {
        bool afterLoad() override { return false; }
    } dib;
    EXPECT_FALSE(dib.create(plat::Size{2, 2}, 24));
    EXPECT_FALSE(dib.isValid());
    EXPECT_STREQ(dib.getRuntimeClass()->className, "QVDib");
}

namespace {

// A one-pixel BMP file image: header of headerSize bytes (masks inside it when
// it is longer than 40, after it when 40), then the pixel value.
std::string bitFieldBmp(uint32_t headerSize, uint16_t bpp, uint32_t r, uint32_t g, uint32_t b,
                        uint32_t pixel) {
    const uint32_t masksAfter = headerSize == 40 ? 12 : 0;
    const uint32_t offBits = 14 + headerSize + masksAfter;
    std::string s(offBits + 4, '\0');
    s[0] = 'B';
    s[1] = 'M';
    put32(s, 2, static_cast<uint32_t>(s.size()));
    put32(s, 10, offBits);
    put32(s, 14, headerSize);
    put32(s, 18, 1);
    put32(s, 22, 1);
    put16(s, 26, 1);
    put16(s, 28, bpp);
    put32(s, 30, plat::kBiBitfields);
    put32(s, 54, r);
    put32(s, 58, g);
    put32(s, 62, b);
    put32(s, offBits, pixel);
    // Enough bytes for the minimum length of a BMP image.
    s.resize(std::max<size_t>(s.size(), 64), '\0');
    return s;
}

}  // namespace

TEST(DibLoad, BitFieldPicturesAreReadThroughTheirMasks) {
    const struct {
        const char* what;
        uint32_t headerSize;
        uint16_t bpp;
        uint32_t r, g, b, pixel;
        ColorRef want;
    } cases[] = {
        {"5-6-5", 40, 16, 0xF800, 0x07E0, 0x001F, 0x07E0, rgb(0, 248, 0)},
        {"5-5-5 in masks", 40, 16, 0x7C00, 0x03E0, 0x001F, 0x7C00, rgb(248, 0, 0)},
        // 4-bit fields widen to 5 bits by repeating their high bits: 15 -> 31.
        {"4-4-4", 40, 16, 0x0F00, 0x00F0, 0x000F, 0x0F08, rgb(248, 0, 136)},
        {"32-bit red in the low byte", 40, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00302010,
         rgb(0x10, 0x20, 0x30)},
        {"masks inside a 108-byte header", 108, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00112233,
         rgb(0x11, 0x22, 0x33)},
        {"masks inside a 124-byte header", 124, 16, 0xF800, 0x07E0, 0x001F, 0xF800, rgb(248, 0, 0)},
    };
    for (const auto& c : cases) {
        QVDib dib;
        ASSERT_TRUE(loadBytes(dib, bitFieldBmp(c.headerSize, c.bpp, c.r, c.g, c.b, c.pixel)))
            << c.what;
        EXPECT_EQ(dib.getBitCount(), c.bpp) << c.what;
        EXPECT_EQ(dib.getPixelColor(0, 0), c.want) << c.what;
    }
}
