// The project's own picture plug-in takes picture sizes from outside data: a
// small file that declares a huge picture is refused before the memory is
// taken, and a large picture that compresses well still decodes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

#include "platform/gfx/BitmapInfo.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/File.h"

namespace {

std::string pictureData(const char* name) {
    std::string bytes;
    EXPECT_TRUE(
        plat::fs::readFile(std::string(QV_TEST_SOURCE_DIR) + "/data/picture/" + name, bytes))
        << name;
    return bytes;
}

// The most memory the process has held so far, in KiB.
long peakKiB() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss;
}

struct Decoded {
    int result = -1;
    plat::BitmapInfoHeader header{};
};

Decoded decode(const plat::PicturePlugin& plugin, const std::string& bytes) {
    Decoded d;
    void* info = nullptr;
    void* bits = nullptr;
    d.result = plugin.getPicture()(bytes.data(), static_cast<long>(bytes.size()), 1, &info, &bits,
                                   nullptr, 0);
    if (d.result == 0 && info) std::memcpy(&d.header, info, sizeof d.header);
    plat::PicturePlugin::freeHandle(info);
    plat::PicturePlugin::freeHandle(bits);
    return d;
}

class PicturePluginTest : public testing::Test {
protected:
    void SetUp() override {
        plugin = plat::PicturePlugin::openOwn();
        ASSERT_TRUE(plugin) << "qvp_picture.so is built beside libqvplatform.so";
    }
    std::unique_ptr<plat::PicturePlugin> plugin;
};

}  // namespace

TEST_F(PicturePluginTest, SmallFilesDeclaringHugePicturesAreRefusedWithoutTheirMemory) {
    const char* const files[] = {
        "declares_9000_square.png",              // 68 bytes: a few bytes of pixel data
        "text_chunk_past_end.png",               // a text chunk declaring 1.7 GB
        "progressive_declares_9000_square.jpg",  // libjpeg would keep every coefficient
        "baseline_declares_9000_square.jpg",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = pictureData(name);
        const long before = peakKiB();
        EXPECT_NE(decode(*plugin, bytes).result, 0);
        EXPECT_LT(peakKiB() - before, 64 * 1024);
    }
}

TEST_F(PicturePluginTest, LargePicturesThatCompressWellStillDecode) {
    // 2000 x 2000 in black: a PNG of 757 bytes, JPEGs of 16 and 24 KB.
    for (const char* name : {"flat_2000.png", "flat_2000.jpg", "flat_2000_progressive.jpg"}) {
        SCOPED_TRACE(name);
        const Decoded d = decode(*plugin, pictureData(name));
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.header.biWidth, 2000);
        EXPECT_EQ(d.header.biHeight, 2000);
        EXPECT_EQ(d.header.biBitCount, 24);
    }
}
