// The picture statement over the game screen, and pictures and data looked up
// by name in the game's sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/run/QVGameEngine.h"
#include "engine/run/QVGameSources.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVArchive.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "platform/backend/headless/BmpWriter.h"
#include "platform/gfx/BitmapInfo.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceTable.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/tests/support/PictureBytes.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

uint32_t pixelOf(const QVDib& dib, int x, int y) {
    plat::ColorRef c = dib.getPixelColor(x, y);
    return (plat::redOf(c) << 16) | (plat::greenOf(c) << 8) | ((c >> 16) & 0xFF);
}

constexpr uint32_t kMagenta = 0xFF00FF;

// The application's picture plug-in: every picture it decodes is 2 x 2
// magenta; it remembers how it was asked (0 a file, 1 bytes in memory).
struct MagentaPlugin {
    static inline std::vector<unsigned> asked;
    static int isSupported(const char*, const void*) { return 1; }
    static int getPicture(const char*, long, unsigned flag, void** info, void** bits, void*, long) {
        asked.push_back(flag);
        auto* h = static_cast<plat::BitmapInfo*>(plat::PicturePlugin::allocHandle(40 + 2 * 4));
        std::memset(static_cast<void*>(h), 0, 40 + 2 * 4);
        h->bmiHeader = plat::BitmapInfoHeader{40, 2, 2, 1, 8, 0, 0, 0, 0, 2, 0};
        h->bmiColors[1] = plat::RgbQuad{255, 0, 255, 0};
        *info = h;
        *bits = plat::PicturePlugin::allocHandle(8);
        std::memset(*bits, 1, 8);
        return 0;
    }
};

class PictureStepTest : public ScriptScreenTest {
protected:
    // The game folder is a subfolder, so that a file beside it is outside.
    void SetUp() override {
        ScriptScreenTest::SetUp();
        ASSERT_TRUE(plat::fs::makeDirectory(files.file("game")));
        engine().sources().setFolder(files.file("game"));
    }
    std::string gamePicture(const std::string& name, uint32_t fill, int w = 640, int h = 480,
                            uint32_t inner = 0xFFFFFFFF) {
        picture("game/" + name, fill, w, h, inner);
        return name;
    }
    // An archive "game.arc" in the game folder holding the files named.
    void makeArchive(const std::vector<QVArchive::NamePath>& entries) {
        QVArchive arc;
        ASSERT_TRUE(arc.setPath(files.file("game/game.arc").c_str()));
        ASSERT_TRUE(arc.addFiles(nullptr, entries));
        ASSERT_TRUE(arc.save());
        ASSERT_TRUE(engine().sources().openArchive("game.arc"));
    }
    void watchDebugTexts() {
        engine().setWindows(frame->handle(), game->handle(), frame->handle());
    }
    bool debugTextSeen(const std::string& text) {
        pump();
        for (const std::string& t : frame->debugTexts)
            if (t == text) return true;
        return false;
    }
};

TEST_F(PictureStepTest, APictureNamedByAVariableIsShown) {
    createScreen();
    gamePicture("bg.bmp", kGreen);
    engine().globalScope().define(1, "$pic", "bg.bmp", nullptr, nullptr);
    ASSERT_TRUE(run("@BMP BitmapBackShow=SHOW,BitmapBackPath=$pic\nあと\n"));
    EXPECT_EQ(game->layer(0).file, "bg.bmp");
    EXPECT_EQ(pixelOf(game->screenPicture(), 5, 5), kGreen);
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(engine().screenState().layers[0].file, "bg.bmp");
    EXPECT_EQ(engine().screenState().layers[0].type, 1);
}

TEST_F(PictureStepTest, AVariableSetByAPeerCannotReachOutsideTheFolder) {
    createScreen();
    gamePicture("bg.bmp", kGreen);
    picture("secret.bmp", kRed);  // beside the game folder
    engine().globalScope().define(1, "$pic", "../secret.bmp", nullptr, nullptr);
    ASSERT_TRUE(
        run("@BMP BitmapBackShow=SHOW,BitmapBackPath=bg.bmp\n@BMP "
            "BitmapBackShow=SHOW,BitmapBackPath=$pic\nあと\n"));
    EXPECT_EQ(pixelOf(game->screenPicture(), 5, 5), kGreen);
    EXPECT_TRUE(trace.contains("failed. bitmap file=../secret.bmp"));
    EXPECT_TRUE(trace.contains(
        "name outside the game folder refused. name=../secret.bmp (a \"..\" part)"));
}

TEST_F(PictureStepTest, HidingRedrawsAtOnceAndAFadeStopsTheRunUntilItEnds) {
    createScreen();
    // The key colour (blue) is transparent: only the inner square shows.
    gamePicture("p.bmp", kBlue, 40, 40, kRed);
    ASSERT_TRUE(
        run("@BMP Bitmap1Show=SHOW,Bitmap1Path=p.bmp,Bitmap1X=10,Bitmap1Y=10\n"
            "@BMP Bitmap1Show=HIDE\n"
            "@BMP Bitmap2Show=FADEIN,Bitmap2Path=p.bmp,Bitmap2X=100,Bitmap2Y=100\n"
            "フェードのあと\n"));
    EXPECT_FALSE(game->messageWindow().isVisible());
    EXPECT_TRUE(game->transitionRunning());
    EXPECT_EQ(engine().currentType(), 2);
    finishTransition();
    EXPECT_FALSE(game->transitionRunning());
    EXPECT_EQ(shownText(), "フェードのあと");
    EXPECT_EQ(pixelOf(game->screenPicture(), 120, 120), kRed);
    EXPECT_EQ(pixelOf(game->screenPicture(), 20, 20), 0u);
    const QVScreenState& kept = engine().screenState();
    EXPECT_EQ(kept.layers[1].type, 0);
    EXPECT_EQ(kept.layers[2].type, 1);
    EXPECT_EQ(kept.layers[2].x, 100);
}

TEST_F(PictureStepTest, AWipeOutKeepsTheLayersNameButNotItsVisibility) {
    createScreen();
    gamePicture("a.bmp", kBlue, 40, 40);
    gamePicture("b.bmp", kRed, 40, 40);
    ASSERT_TRUE(
        run("@BMP Bitmap2Show=SHOW,Bitmap2Path=a.bmp,Bitmap2X=5,Bitmap2Y=6\n"
            "@BMP Bitmap2Show=WIPEOUT,Bitmap2Path=b.bmp,Bitmap2X=50,Bitmap2Y=60\n"
            "おわり\n"));
    finishTransition();
    const QVLayerSpec& kept = engine().screenState().layers[2];
    EXPECT_EQ(kept.type, 0);
    EXPECT_EQ(kept.file, "a.bmp");
    EXPECT_EQ(kept.x, 5);
    EXPECT_EQ(kept.y, 6);
}

TEST_F(PictureStepTest, TheArchiveComesBeforeTheFolder) {
    createScreen();
    picture("arc-red.bmp", kRed, 8, 8);
    gamePicture("bg.bmp", kBlue, 8, 8);
    gamePicture("only.bmp", kGreen, 8, 8);
    makeArchive({{"bg.bmp", files.file("arc-red.bmp")}});
    struct Case {
        const char* name;
        uint32_t colour;
    } cases[] = {{"bg.bmp", kRed}, {"BG.BMP", kRed}, {"only.bmp", kGreen}};
    for (const Case& c : cases) {
        QVDib dib;
        ASSERT_TRUE(engine().loadPicture(dib, c.name)) << c.name;
        EXPECT_EQ(dib.getBitCount(), 24);
        EXPECT_EQ(pixelOf(dib, 1, 1), c.colour) << c.name;
    }
}

// Outside the archive a ".bmp" name never goes through the application's
// picture plug-in; every other name does when there is one: the resource
// library's entry of the plug-in's type first, then the file.
TEST_F(PictureStepTest, OnlyNamesOtherThanBmpGoThroughThePicturePlugin) {
    gamePicture("pic.bmp", kGreen, 8, 8);
    gamePicture("UP.BMP", kGreen, 8, 8);
    gamePicture("pic.png", kRed, 8, 8);  // BMP bytes under another extension
    gamePicture("both.bmp", kGreen, 8, 8);
    gamePicture("file.png", kRed, 8, 8);
    auto plugin =
        plat::PicturePlugin::fromFunctions(&MagentaPlugin::isSupported, &MagentaPlugin::getPicture);
    // The table keeps views of these bytes.
    const std::string bitmap = pbtest::packedDib(2, 2, plat::rgb(0, 0, 255));
    const std::string encoded = "bytes the plug-in decodes";
    plat::ResourceTable table;
    table.add(plat::RT_BITMAP, "both.bmp", bitmap);
    table.add("PNG", "res.png", encoded);
    struct Case {
        const char* name;
        bool plugin;
        bool library;
        uint32_t colour;
        std::vector<unsigned> asked;
    } cases[] = {
        {"pic.bmp", true, false, kGreen, {}},   {"UP.BMP", true, false, kGreen, {}},
        {"pic.png", false, false, kRed, {}},    {"pic.png", true, false, kMagenta, {0}},
        {"both.bmp", true, true, kBlue, {}},    {"both.bmp", false, false, kGreen, {}},
        {"res.png", true, true, kMagenta, {1}}, {"file.png", true, true, kMagenta, {0}},
    };
    for (const Case& c : cases) {
        MagentaPlugin::asked.clear();
        engine().sources().setPicturePlugin(c.plugin ? plugin.get() : nullptr, "PNG");
        engine().sources().setResourceLibrary(
            c.library ? std::make_unique<plat::ResourceTable>(table) : nullptr);
        QVDib dib;
        ASSERT_TRUE(engine().loadPicture(dib, c.name)) << c.name;
        EXPECT_EQ(dib.getBitCount(), 24) << c.name;
        EXPECT_EQ(pixelOf(dib, 1, 1), c.colour) << c.name;
        EXPECT_EQ(MagentaPlugin::asked, c.asked) << c.name;
    }
    engine().sources().setPicturePlugin(nullptr, "");
}

TEST_F(PictureStepTest, FailedLookupsTellTheScriptAuthor) {
    createScreen();
    watchDebugTexts();
    gamePicture("data.bin", kBlue, 8, 8);
    QVDib dib;
    EXPECT_FALSE(engine().loadPicture(dib, ""));
    EXPECT_TRUE(debugTextSeen("画像データに指定したresId が空です。"));
    EXPECT_FALSE(engine().loadPicture(dib, "none.bmp"));
    EXPECT_TRUE(debugTextSeen("画像データのロードに失敗しました。 resId=none.bmp"));
    // Data comes from the archive only, even when a file of that name exists.
    QVBinaryData out;
    EXPECT_FALSE(engine().loadBinary(out, "data.bin"));
    EXPECT_TRUE(debugTextSeen("バイナリデータに指定したresId が不正です。"));
    EXPECT_FALSE(engine().loadBinary(out, ""));
    EXPECT_TRUE(debugTextSeen("バイナリデータに指定したresId が空です。"));
    EXPECT_EQ(out.data, nullptr);
}

TEST_F(PictureStepTest, ControlsGetDataBlocksFromTheArchive) {
    createScreen();
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("blob.txt"), "hello"));
    makeArchive({{"blob", files.file("blob.txt")}});
    QVBinaryData out;
    ASSERT_EQ(
        plat::sendMessage(game->handle(), WM_QV_LOADBINARY, reinterpret_cast<plat::WPARAM>(&out),
                          reinterpret_cast<plat::LPARAM>("blob")),
        1);
    ASSERT_NE(out.data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data), static_cast<size_t>(out.size)),
              "hello");
    std::free(out.data);
}

}  // namespace

// A picture that fades or wipes out leaves its layer empty when the
// transition has run, on the background and on a picture layer alike, and
// the screen stays so at the next composition.
TEST_F(PictureStepTest, AnOutTransitionLeavesItsLayerEmpty) {
    createScreen();
    gamePicture("p.bmp", kBlue, 40, 40, kRed);
    for (const char* layer : {"BitmapBack", "Bitmap1", "Bitmap2"})
        for (const char* out : {"FADEOUT", "WIPEOUT"}) {
            SCOPED_TRACE(testing::Message() << layer << " " << out);
            const std::string l = layer;
            ASSERT_TRUE(run("@BMP " + l + "Show=SHOW," + l + "Path=p.bmp\nまえ\n@BMP " + l +
                            "Show=" + out + "\nおわり\n"));
            EXPECT_EQ(presented(20, 20), kRed);
            clickOn();
            EXPECT_TRUE(game->transitionRunning());
            finishTransition();
            EXPECT_EQ(shownText(), "おわり");
            EXPECT_EQ(pixelOf(game->screenPicture(), 20, 20), 0u);
            EXPECT_EQ(presented(20, 20), 0u);
            game->redrawNow();
            EXPECT_EQ(presented(20, 20), 0u);
        }
}

// A picture layer shown again with another picture of the same size draws
// the new one's shape: what the layer kept of the old picture goes with it.
TEST_F(PictureStepTest, ALayerShownWithAnotherPictureDrawsTheNewOnesShape) {
    createScreen();
    gamePicture("square.bmp", kBlue, 40, 40, kRed);  // a red square on the key
    // The inverse: red all round a keyed square hole, the key in the corner.
    plat::Surface ring(40, 40, kRed);
    ring.fill({10, 10, 30, 30}, kBlue);
    ring.setPixel(0, 0, kBlue);
    ASSERT_TRUE(plat::BmpWriter::save(ring, files.file("game/ring.bmp")));
    ASSERT_TRUE(
        run("@BMP Bitmap1Show=SHOW,Bitmap1Path=square.bmp,Bitmap1X=100,Bitmap1Y=100\n"
            "@BMP Bitmap1Show=SHOW,Bitmap1Path=ring.bmp,Bitmap1X=100,Bitmap1Y=100\n"
            "おわり\n"));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(pixelOf(game->screenPicture(), 120, 120), 0u) << pass;
        EXPECT_EQ(pixelOf(game->screenPicture(), 105, 105), kRed) << pass;
        game->redrawNow();
    }
}

// Every fade and wipe runs sixteen steps (a frame that comes sooner than
// 62 ms still takes one): a fade in starts at a sixteenth of the picture,
// and the transition runs until the sixteenth frame has been drawn.
TEST_F(PictureStepTest, TransitionsRunSixteenStepsOf62Ms) {
    createScreen();
    gamePicture("p.bmp", kBlue, 40, 40, kRed);
    for (const char* in : {"FADEIN", "WIPEIN"}) {
        SCOPED_TRACE(in);
        ASSERT_TRUE(run("@BMP Bitmap1Show=HIDE\n@BMP Bitmap1Show=" + std::string(in) +
                        ",Bitmap1Path=p.bmp\nおわり\n"));
        advance(QVGameWnd::kEffectMs);
        if (std::string(in) == "FADEIN") {
            const uint32_t red = pixelOf(game->screenPicture(), 20, 20) >> 16;
            EXPECT_GE(red, 14u);
            EXPECT_LE(red, 16u);
        }
        for (int frame = 2; frame <= 15; ++frame) advance(QVGameWnd::kEffectMs);
        EXPECT_TRUE(game->transitionRunning());
        EXPECT_EQ(engine().currentType(), 2);
        finishTransition();
        EXPECT_EQ(pixelOf(game->screenPicture(), 20, 20), kRed);
        EXPECT_EQ(shownText(), "おわり");
    }
}
