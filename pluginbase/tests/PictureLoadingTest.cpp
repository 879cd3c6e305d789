#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVMessages.h"
#include "platform/gfx/TextFlags.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceTable.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "pluginbase/PictureLoading.h"
#include "pluginbase/QVCustomCtrlInfo.h"
#include "pluginbase/tests/support/PictureBytes.h"

using plat::rgb;

namespace {

const plat::ColorRef kRed = rgb(255, 0, 0);
const plat::ColorRef kGreen = rgb(0, 255, 0);
const plat::ColorRef kBlue = rgb(0, 0, 255);

// A picture plug-in that only counts its calls and refuses everything.
struct CountingPlugin {
    static inline int calls = 0;
    static int isSupported(const char*, const void*) { return 1; }
    static int getPicture(const char*, long, unsigned, void**, void**, void*, long) {
        ++calls;
        return 1;
    }
};

// A host window that answers WM_QV_LOADPICTURE for one name, as the game
// screen does from its archive.
class Host : public plat::Window {
public:
    std::vector<std::string> asked;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg != WM_QV_LOADPICTURE) return 0;
        handled = true;
        auto* pic = reinterpret_cast<QVDib*>(wp);
        asked.push_back(reinterpret_cast<const char*>(lp));
        EXPECT_FALSE(pic->isValid()) << "the control empties the picture before asking";
        if (asked.back() == "arc.bmp") pic->create({3, 2}, 24);
        return 0;
    }
};

class PictureLoading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        CountingPlugin::calls = 0;
        plugin = plat::PicturePlugin::fromFunctions(&CountingPlugin::isSupported,
                                                    &CountingPlugin::getPicture);
        plat::WindowParams p;
        p.style = plat::WS_POPUP;
        p.rect = {0, 0, 8, 8};
        ASSERT_TRUE(host.create(p));
    }
    void TearDown() override { plat::Ui::shutdown(); }
    // Writes the picture into the program's folder; its name there.
    std::string write(const char* name, plat::ColorRef c) {
        EXPECT_TRUE(plat::fs::writeFileAtomic(dir.file(name), pbtest::bmpFile(2, 2, c)));
        return dir.name(name);
    }

    ScratchDir dir{getModuleDirectory()};
    std::unique_ptr<plat::PicturePlugin> plugin;
    Host host;
};

}  // namespace

TEST_F(PictureLoading, TheGameScreenAnswersBeforeAnyFileIsRead) {
    QVDib pic;
    pic.create({9, 9}, 24);
    EXPECT_TRUE(loadPicture(&pic, "arc.bmp", "", nullptr, nullptr, host.handle()));
    EXPECT_EQ(pic.getSize(), (plat::Size{3, 2}));
    EXPECT_EQ(host.asked, (std::vector<std::string>{"arc.bmp"}));
}

TEST_F(PictureLoading, AHostThatDoesNotAnswerLeavesTheControlToItsOwnLoaders) {
    const std::string path = write("own.bmp", kGreen);
    QVDib pic;
    EXPECT_TRUE(loadPicture(&pic, path.c_str(), "", nullptr, nullptr, host.handle()));
    EXPECT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(pic.getPixelColor(0, 0), kGreen);
    QVDib missing;
    EXPECT_FALSE(loadPicture(&missing, dir.name("none.bmp").c_str(), "", nullptr, nullptr, 0));
    EXPECT_FALSE(missing.isValid());
}

TEST_F(PictureLoading, ABmpNameNeverGoesThroughTheImagePlugin) {
    // Resource first, then the file; the plug-in is not tried for ".BMP".
    const std::string bytes = pbtest::packedDib(2, 2, kRed);
    plat::ResourceTable table;
    table.add(plat::RT_BITMAP, "RES.BMP", bytes);
    QVDib pic;
    EXPECT_TRUE(loadPicture(&pic, "RES.BMP", "PNG", plugin.get(), &table, 0));
    EXPECT_EQ(pic.getPixelColor(1, 1), kRed);
    const std::string path = write("file.BMP", kBlue);
    EXPECT_TRUE(loadPicture(&pic, path.c_str(), "PNG", plugin.get(), &table, 0));
    EXPECT_EQ(pic.getPixelColor(0, 0), kBlue);
    EXPECT_EQ(CountingPlugin::calls, 0);
}

TEST_F(PictureLoading, OtherExtensionsGoOnlyThroughThePluginWhenThereIsOne) {
    // A BMP file named .png: read as a BMP without plug-in, refused with one.
    const std::string path = write("pic.png", kRed);
    QVDib pic;
    EXPECT_TRUE(loadPicture(&pic, path.c_str(), "", nullptr, nullptr, 0));
    EXPECT_EQ(pic.getPixelColor(0, 0), kRed);
    plat::ResourceTable table;
    table.add("PNG", "pic.png", "not a picture");
    EXPECT_FALSE(loadPicture(&pic, path.c_str(), "PNG", plugin.get(), nullptr, 0));
    EXPECT_EQ(CountingPlugin::calls, 1) << "from the file only: no resource library given";
    EXPECT_FALSE(loadPicture(&pic, "pic.png", "PNG", plugin.get(), &table, 0));
    EXPECT_EQ(CountingPlugin::calls, 3) << "resource library, then file";
    EXPECT_FALSE(pic.isValid());
}

TEST_F(PictureLoading, ARelativeNameIsReadFromTheProgramFolder) {
    const std::string folder = getModuleDirectory();
    ASSERT_FALSE(folder.empty());
    const std::string name = "qvtest_rel_" + std::to_string(::getpid()) + ".bmp";
    ASSERT_TRUE(plat::fs::writeFileAtomic(folder + name, pbtest::bmpFile(2, 2, kGreen)));
    QVDib pic;
    const bool loaded = loadPicture(&pic, name.c_str(), "", nullptr, nullptr, 0);
    plat::fs::removeFile(folder + name);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(pic.getPixelColor(0, 0), kGreen);
}

TEST(ProgramFolderPath, NamesAreTakenInTheProgramFolderAndMayNotLeaveIt) {
    const std::string folder = getModuleDirectory();
    ASSERT_FALSE(folder.empty());
    struct Case {
        std::string name;
        bool inside;
        std::string path;
    } cases[] = {
        {"map.bin", true, folder + "map.bin"},
        {"data\\map.bin", true, folder + "data\\map.bin"},
        {"C:\\maps\\map.bin", false, ""},
        {"d:map.bin", false, ""},
        {"/tmp/map.bin", false, ""},
        {"\\maps\\map.bin", false, ""},
        {"..\\map.bin", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string path = "old";
        EXPECT_EQ(programFolderPath(c.name, path), c.inside) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST(IsQVDib, RecognisesPicturesByClassNameAcrossModules) {
    // A picture made by another module carries that module's own records.
    static const QVRuntimeClass foreignBase{"QVDib", 0, nullptr};
    static const QVRuntimeClass foreignDerived{"QVBackDib", 0, &foreignBase};
    static const QVRuntimeClass unrelated{"QVDibX", 0, nullptr};
    struct Foreign : QVDib {
        explicit Foreign(const QVRuntimeClass* r) : record(r) {}
        const QVRuntimeClass* getRuntimeClass() const override { return record; }
        const QVRuntimeClass* record;
    };
    QVDib plain;
    QVEffectDib layer;
    Foreign other(&foreignDerived), stranger(&unrelated), none(nullptr);
    EXPECT_TRUE(isQVDib(&plain));
    EXPECT_TRUE(isQVDib(&layer));
    EXPECT_TRUE(isQVDib(&other));
    EXPECT_FALSE(isQVDib(&stranger));
    EXPECT_FALSE(isQVDib(&none));
    EXPECT_FALSE(isQVDib(nullptr));
}

TEST(DrawBackground, CopiesTheControlsPartAndAClippedPartLinesUp) {
    QVDib screen;
    ASSERT_TRUE(screen.create({40, 30}, 24));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) screen.getBitmap()->setPixel(x, y, rgb(x, y, 7));
    QVCustomCtrlInfo info;
    info.rect = {10, 5, 20, 13};
    QVDib back;
    ASSERT_TRUE(back.create({10, 8}, 24));
    QVDibDC dc(&back, nullptr, 0, plat::OPAQUE);
    EXPECT_FALSE(drawBackground(info, &back, dc, nullptr)) << "no background";
    info.background = &screen;
    ASSERT_TRUE(drawBackground(info, &back, dc, nullptr));
    EXPECT_EQ(back.getPixelColor(0, 0), rgb(10, 5, 7));
    EXPECT_EQ(back.getPixelColor(9, 7), rgb(19, 12, 7));

    {
        const plat::Rect all = back.getRect();
        back.fillRect(&all, 0);
    }
    const plat::Rect clip{2, 3, 5, 6};
    ASSERT_TRUE(drawBackground(info, &back, dc, &clip));
    EXPECT_EQ(back.getPixelColor(2, 3), rgb(12, 8, 7)) << "the clip reads where it lies";
    EXPECT_EQ(back.getPixelColor(4, 5), rgb(14, 10, 7));
    EXPECT_EQ(back.getPixelColor(1, 3), 0u) << "outside the clip nothing changes";
    EXPECT_EQ(back.getPixelColor(5, 5), 0u);

    const plat::Rect outside{8, 6, 12, 9};
    EXPECT_FALSE(drawBackground(info, &back, dc, &outside));
    QVDib empty;
    info.background = &empty;
    EXPECT_FALSE(drawBackground(info, &back, dc, nullptr));
}
