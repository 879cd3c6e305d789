#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"
#include "foundation/tests/support/DibData.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceTable.h"
#include "platform/tests/support/ScratchDir.h"

using plat::ColorRef;
using plat::PicturePlugin;
using plat::rgb;

namespace {

void expectGolden(const QVDib& dib) {
    ASSERT_TRUE(dib.isValid());
    EXPECT_EQ(dib.getSize(), (plat::Size{3, 2}));
    const ColorRef want[6] = {
        rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 255), 0, rgb(128, 128, 128)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dib.getPixelColor(i % 3, i / 3), want[i]) << i;
}

// A fake plug-in whose answers a test sets: the result, and a 2 x 2 8-bit
// picture whose header can be damaged.
struct Fake {
    static inline int result = 0;
    static inline bool setHandles = true;
    static inline int32_t width = 2;
    static inline uint32_t colorsUsed = 0;
    static inline size_t bitsBytes = 8;
    static inline int supported = 1;
    static inline int calls = 0;
    static inline unsigned lastFlag = 99;
    static inline long lastLength = -1;

    static int isSupported(const char*, const void*) { return supported; }
    static int getPicture(const char*, long length, unsigned flag, void** info, void** bits, void*,
                          long) {
        ++calls;
        lastFlag = flag;
        lastLength = length;
        if (!setHandles) return result;
        auto* h = static_cast<plat::BitmapInfo*>(PicturePlugin::allocHandle(40 + 256 * 4));
        std::memset(static_cast<void*>(h), 0, 40 + 256 * 4);
        h->bmiHeader = plat::BitmapInfoHeader{40, width, 2, 1, 8, 0, 0, 0, 0, colorsUsed, 0};
        h->bmiColors[1] = plat::RgbQuad{0, 0, 255, 0};
        *info = h;
        *bits = PicturePlugin::allocHandle(bitsBytes);
        std::memset(*bits, 1, bitsBytes);
        return result;
    }
    static void reset() {
        result = 0;
        setHandles = true;
        width = 2;
        colorsUsed = 0;
        bitsBytes = 8;
        supported = 1;
        calls = 0;
    }
};

class DibPluginTest : public testing::Test {
protected:
    void SetUp() override {
        Fake::reset();
        fake = PicturePlugin::fromFunctions(&Fake::isSupported, &Fake::getPicture);
        ASSERT_TRUE(QVTraceManager::instance().open(dir.file("t.log").c_str(), nullptr, 10));
    }
    void TearDown() override { QVTraceManager::instance().close(); }
    std::string log() const {
        std::string s;
        plat::fs::readFile(dir.file("t.log"), s);
        return s;
    }
    ScratchDir dir;
    std::unique_ptr<PicturePlugin> fake;
};

}  // namespace

TEST_F(DibPluginTest, OwnPluginReadsPngAndJpegInEveryMode) {
    auto own = PicturePlugin::openOwn();
    ASSERT_TRUE(own) << "qvp_picture.so is built beside libqvplatform.so";
    for (const char* name : {"p24.png", "p8.png"}) {
        SCOPED_TRACE(name);
        QVDib dib;
        ASSERT_TRUE(dib.loadFileViaPlugin(dibDataFile(name).c_str(), own.get()));
        expectGolden(dib);
        const std::string bytes = readDibData(name);
        QVDib mem;
        ASSERT_TRUE(mem.loadMemoryViaPlugin(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            static_cast<uint32_t>(bytes.size()), own.get()));
        expectGolden(mem);
        plat::ResourceTable table;
        table.add("PNG", "TITLE", bytes);
        QVDib res;
        ASSERT_TRUE(res.loadResourceViaPlugin("title", "png", own.get(), &table));
        expectGolden(res);
    }
    QVDib jpg;
    ASSERT_TRUE(jpg.loadFileViaPlugin(dibDataFile("solid.jpg").c_str(), own.get()));
    EXPECT_EQ(jpg.getSize(), (plat::Size{16, 8}));
    EXPECT_EQ(jpg.getBitCount(), 24);
    // Lossy: the two halves stay near their colours (200, 40, 40) and (20, 180, 60).
    const ColorRef left = jpg.getPixelColor(2, 4), right = jpg.getPixelColor(13, 4);
    EXPECT_NEAR(plat::redOf(left), 200, 12);
    EXPECT_NEAR(plat::greenOf(left), 40, 12);
    EXPECT_NEAR(plat::greenOf(right), 180, 12);
    EXPECT_NEAR(plat::blueOf(right), 60, 12);

    QVDib bmp;
    EXPECT_FALSE(bmp.loadFileViaPlugin(dibDataFile("g24.bmp").c_str(), own.get()));
    const std::string broken = readDibData("p24.png").substr(0, 40);
    EXPECT_FALSE(bmp.loadMemoryViaPlugin(reinterpret_cast<const uint8_t*>(broken.data()),
                                         static_cast<uint32_t>(broken.size()), own.get()));
}

TEST_F(DibPluginTest, ModesPassTheirFlagAndLength) {
    QVDib dib;
    ASSERT_TRUE(dib.loadFileViaPlugin("anything.png", fake.get()));
    EXPECT_EQ(Fake::lastFlag, 0u);
    EXPECT_EQ(Fake::lastLength, 0);
    EXPECT_EQ(dib.getPixelColor(0, 0), rgb(255, 0, 0));
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(dib.loadMemoryViaPlugin(bytes, 5, fake.get()));
    EXPECT_EQ(Fake::lastFlag, 1u);
    EXPECT_EQ(Fake::lastLength, 5);
}

// A failed decode counts in file mode too, even when it left handles behind
// (which are freed: the sanitizer build checks for leaks).
TEST_F(DibPluginTest, FailedResultsAndMissingHandlesAreRefused) {
    QVDib dib;
    Fake::result = 2;
    EXPECT_FALSE(dib.loadFileViaPlugin("bad.png", fake.get()));
    EXPECT_FALSE(dib.loadMemoryViaPlugin(reinterpret_cast<const uint8_t*>("x"), 1, fake.get()));
    Fake::result = 0;
    Fake::setHandles = false;
    EXPECT_FALSE(dib.loadFileViaPlugin("none.png", fake.get()));
    EXPECT_FALSE(dib.isValid());
    EXPECT_NE(log().find("failed bitmap. name=bad.png"), std::string::npos);
    EXPECT_NE(log().find("failed bitmap(no recource)."), std::string::npos);
    EXPECT_NE(log().find("failed bitmap. name=none.png"), std::string::npos);
}

TEST_F(DibPluginTest, HeadersThatOverrunTheirHandlesAreRefused) {
    const struct {
        const char* what;
        int32_t width;
        uint32_t colorsUsed;
        size_t bitsBytes;
    } cases[] = {
        {"rows larger than the pixel block", 64, 0, 8},
        {"more colours than 2^bpp", 2, 300, 8},
        {"negative width", -2, 0, 8},
    };
    for (const auto& c : cases) {
        Fake::width = c.width;
        Fake::colorsUsed = c.colorsUsed;
        Fake::bitsBytes = c.bitsBytes;
        QVDib dib;
        EXPECT_FALSE(dib.loadFileViaPlugin("x.png", fake.get())) << c.what;
        EXPECT_FALSE(dib.isValid()) << c.what;
    }
}

TEST_F(DibPluginTest, ResourceModeAsksIsSupportedFirst) {
    plat::ResourceTable table;
    table.add("PNG", "A", "tiny");
    QVDib dib;
    Fake::supported = 0;
    EXPECT_FALSE(dib.loadResourceViaPlugin("A", "PNG", fake.get(), &table));
    EXPECT_EQ(Fake::calls, 0);
    Fake::supported = 1;
    EXPECT_FALSE(dib.loadResourceViaPlugin("B", "PNG", fake.get(), &table));
    ASSERT_TRUE(dib.loadResourceViaPlugin("A", "PNG", fake.get(), &table));
    EXPECT_EQ(Fake::lastLength, 4);
    EXPECT_NE(log().find("failed bitmap. name=A"), std::string::npos);
    EXPECT_NE(log().find("failed bitmap. name=B"), std::string::npos);
}

TEST_F(DibPluginTest, WithoutGetPictureNothingIsTraced) {
    auto none = PicturePlugin::fromFunctions(&Fake::isSupported, nullptr);
    QVDib dib;
    EXPECT_FALSE(dib.loadFileViaPlugin("a.png", none.get()));
    EXPECT_FALSE(dib.loadMemoryViaPlugin(reinterpret_cast<const uint8_t*>("x"), 1, none.get()));
    EXPECT_FALSE(dib.loadFileViaPlugin("a.png", nullptr));
    EXPECT_EQ(log().find("failed"), std::string::npos);
}

TEST_F(DibPluginTest, NamedPluginThatCannotLoadFallsBackToOurs) {
    auto p = QVDib::openPicturePlugin(dir.file("ifjpeg.dll").c_str());
    ASSERT_TRUE(p);
    EXPECT_NE(p->path().find("qvp_picture.so"), std::string::npos);
    EXPECT_NE(log().find("ifjpeg.dll"), std::string::npos);
}
