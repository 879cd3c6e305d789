// Maps from data nodes and from cell files: what is kept, how the view is
// laid out, what the map picture shows, scrolling, the View command and the
// node-change notices.
#include <gtest/gtest.h>

#include "platform/sys/File.h"
#include "foundation/FileUtil.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "support/MapFixture.h"

using nodetest::add;

namespace {

class MapDisplayTest : public MapTest {
protected:
    // A binary map of cx x cy whose cells are the file's bytes.
    void binaryMap(const std::string& file, int cx, int cy, const char* id = "") {
        QVDataNode* bin = add(mapTop(), "BinSet");
        add(bin, "BinaryId", id);
        add(bin, "BinaryFile", file.c_str());
        add(bin, "CX", std::to_string(cx).c_str());
        add(bin, "CY", std::to_string(cy).c_str());
    }
    std::string golden() { return readHex(std::string(QV_TEST_SOURCE_DIR) + "/data/map16.cells.hex"); }
    // Centre pixel of a cell in the map picture.
    plat::ColorRef cellColour(int x, int y) { return mapPixel(x * 16 + 8, y * 16 + 8); }

    // In the program's folder, where the control finds the files the map names.
    ScratchDir files{getModuleDirectory()};
};

TEST_F(MapDisplayTest, ANodeMapShowsEachCellsTileAndKeepsOnlyRowsOfTheFirstRowsWidth) {
    create();
    resources();
    nodeMap({"0123", "45", "6789"});
    mainCommand(&mapRoot, &resRoot);
    const auto s = ctrl->snapshot();
    EXPECT_EQ(s.cx, 4);
    EXPECT_EQ(s.cy, 2);
    const int want[2][4] = {{0, 1, 2, 3}, {6, 7, 8, 9}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(ctrl->cellTile(x, y), want[y][x]);
            EXPECT_EQ(cellColour(x, y), tileColor(want[y][x])) << x << "," << y;
        }
    // A map smaller than the control is centred in black margins.
    EXPECT_EQ(s.viewColumns, 4);
    EXPECT_EQ(s.viewRows, 2);
    EXPECT_EQ(s.marginX, (160 - 64) / 2);
    EXPECT_EQ(s.marginY, (128 - 32) / 2);
    EXPECT_EQ(backPixel(0, 0), 0u);
    EXPECT_EQ(backPixel(s.marginX + 16 + 8, s.marginY + 8), tileColor(1));
    EXPECT_EQ(backPixel(s.marginX + 64, s.marginY + 8), 0u);
    EXPECT_TRUE(ctrl->isVisible());
}

TEST_F(MapDisplayTest, ABinaryMapFromAGoldenCellFileShowsBaseAndOverlayTiles) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("map.bin"), golden()));
    create();
    resources();
    binaryMap(files.name("map.bin"), 16, 16);
    mainCommand(&mapRoot, &resRoot);
    ASSERT_TRUE(ctrl->cells().keptData());
    EXPECT_EQ(ctrl->cells().bytes(), golden());
    EXPECT_EQ(cellColour(0, 0), tileColor(5));
    // The overlay covers the base except where it has the key colour.
    EXPECT_EQ(cellColour(1, 0), tileColor(7));
    EXPECT_EQ(mapPixel(16 + 1, 1), tileColor(3));
    EXPECT_EQ(cellColour(2, 0), tileColor(2));
    EXPECT_TRUE(ctrl->cellWall(2, 0));
    EXPECT_FALSE(ctrl->cellWall(1, 0));
    // A tile number beyond the sheet draws nothing of the sheet.
    EXPECT_EQ(cellColour(3, 0), 0u);
    EXPECT_EQ(cellColour(0, 1), tileColor(6));
    EXPECT_EQ(cellColour(5, 5), tileColor(0));
}

TEST_F(MapDisplayTest, ABinaryMapComesFromTheHostWhenItHasAnId) {
    host.blobs["level1"] = golden();
    create();
    resources();
    // The id wins: the file is not read even when the host has no such block.
    binaryMap(files.name("missing.bin"), 16, 16, "level1");
    mainCommand(&mapRoot, &resRoot);
    EXPECT_EQ(ctrl->cells().bytes(), golden());
    EXPECT_EQ(cellColour(0, 0), tileColor(5));
}

TEST_F(MapDisplayTest, CellDataOfAnotherSizeOrForASmallMapIsAnAllZeroMap) {
    struct Case {
        size_t bytes;
        int cx, cy;
        bool kept;
    } cases[] = {
        {1024, 16, 16, true}, {1023, 16, 16, false}, {1025, 16, 16, false},
        {15 * 16 * 4, 15, 16, false}, {0, 20, 16, false},
    };
    for (const Case& c : cases) {
        std::string data = golden();
        data.resize(c.bytes, '\x11');
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("map.bin"), data));
        create();
        top = nullptr;
        mapRoot.addChild(new QVDataNode("Map"));
        top = mapRoot.getFirstChild();
        add(top, "ResId", "field");
        resources();
        binaryMap(files.name("map.bin"), c.cx, c.cy);
        mainCommand(&mapRoot, &resRoot);
        const auto s = ctrl->snapshot();
        EXPECT_EQ(s.cx, c.cx) << c.bytes;
        EXPECT_EQ(s.cy, c.cy) << c.bytes;
        EXPECT_EQ(ctrl->cells().keptData(), c.kept) << c.bytes;
        EXPECT_EQ(ctrl->cells().bytes().size(), static_cast<size_t>(c.cx * c.cy * 4));
        EXPECT_EQ(cellColour(0, 0), c.kept ? tileColor(5) : tileColor(0)) << c.bytes;
    }
}

// Sizes from nodes and files are outside input: nothing may overflow or
// divide by zero, and a map that cannot be laid out shows nothing.
TEST_F(MapDisplayTest, SizesThatCannotBeLaidOutLeaveTheMapEmpty) {
    struct Case {
        const char* name;
        const char* mapCx;
        const char* tileCx;
        int sheetTiles;
    } cases[] = {
        {"negative map size", "-5", "16", 4},     {"zero map size", "0", "16", 4},
        {"huge map size", "70000", "16", 4},      {"map too large a picture", "1000", "16", 4},
        {"tile size 0", "16", "0", 4},            {"negative tile size", "16", "-16", 4},
        {"sheet narrower than a tile", "16", "128", 4},
    };
    for (const Case& c : cases) {
        create();
        mapRoot.addChild(new QVDataNode("Map"));
        top = mapRoot.getFirstChild();
        add(top, "ResId", "field");
        resRoot.addChild(new QVDataNode("Resources"));
        res = resRoot.getFirstChild();
        QVDataNode* m = add(res, "Map", "field");
        add(m, "CX", c.tileCx);
        add(m, "CY", c.tileCx);
        add(m, "BmpId", "tiles");
        QVDataNode* bin = add(top, "BinSet");
        add(bin, "CX", c.mapCx);
        add(bin, "CY", c.mapCx);
        mainCommand(&mapRoot, &resRoot);
        EXPECT_FALSE(ctrl->mapPicture().isValid()) << c.name;
        EXPECT_TRUE(ctrl->redraw()) << c.name;
        pump();
    }
}

TEST_F(MapDisplayTest, TheViewCentresOnThePlayerAndTheScrollBarsMoveIt) {
    create();
    resources();
    chara("hero", 20, 15);
    std::vector<std::string> rows(20, std::string(30, '0'));
    nodeMap(rows);
    charas({"hero"});
    option("ShowScroll");
    mainCommand(&mapRoot, &resRoot);
    auto s = ctrl->snapshot();
    // 16 pixels of each side are kept for the bars.
    EXPECT_EQ(s.viewColumns, (160 - 16) / 16);
    EXPECT_EQ(s.viewRows, (128 - 16) / 16);
    EXPECT_EQ(s.scrollColumn, 20 - 9 / 2);
    EXPECT_EQ(s.scrollRow, 15 - 7 / 2);
    EXPECT_TRUE(plat::isWindowVisible(plat::windowScrollBar(ctrl->handle(), plat::SB_VERT)));

    struct Step {
        uint32_t message;
        uint32_t code;
        int pos;
        int column, row;
    } steps[] = {
        {plat::WM_VSCROLL, plat::SB_LINEDOWN, 0, 16, 13},
        {plat::WM_VSCROLL, plat::SB_PAGEDOWN, 0, 16, 13},  // clamped to the last row
        {plat::WM_VSCROLL, plat::SB_PAGEUP, 0, 16, 9},
        {plat::WM_VSCROLL, plat::SB_LINEUP, 0, 16, 8},
        {plat::WM_VSCROLL, plat::SB_THUMBTRACK, 2, 16, 2},
        {plat::WM_VSCROLL, plat::SB_PAGEUP, 0, 16, 0},
        {plat::WM_HSCROLL, plat::SB_LINEDOWN, 0, 17, 0},
        {plat::WM_HSCROLL, plat::SB_THUMBPOSITION, 99, 21, 0},
        {plat::WM_HSCROLL, plat::SB_ENDSCROLL, 0, 21, 0},
    };
    for (const Step& st : steps) {
        plat::sendMessage(ctrl->handle(), st.message, (static_cast<uint32_t>(st.pos) << 16) | st.code, 0);
        s = ctrl->snapshot();
        EXPECT_EQ(s.scrollColumn, st.column) << st.code;
        EXPECT_EQ(s.scrollRow, st.row) << st.code;
    }
    EXPECT_EQ(plat::getScrollPos(ctrl->handle(), plat::SB_HORZ), 21);
    // A notch toward the user scrolls three rows down.
    plat::sendMessage(ctrl->handle(), plat::WM_MOUSEWHEEL, static_cast<uint32_t>(-120) << 16, 0);
    EXPECT_EQ(ctrl->snapshot().scrollRow, 3);
    // The view shows the map from the scroll position.
    EXPECT_EQ(backPixel(s.marginX + 1, s.marginY + 1), mapPixel(21 * 16 + 1, 3 * 16 + 1));
}

TEST_F(MapDisplayTest, ViewCopiesIntoTheHostsPictureOnlyWhenAsked) {
    create({32, 48, 32 + 160, 48 + 128});
    resources();
    nodeMap({"5555", "5555"});
    mainCommand(&mapRoot, &resRoot);
    const plat::Rect all = layer.getRect();
    layer.fillRect(&all, plat::rgb(1, 2, 3));
    const auto s = ctrl->snapshot();
    const int x = 32 + s.marginX + 4;
    const int y = 48 + s.marginY + 4;

    command({"View", "Show", ""});
    EXPECT_EQ(layer.getPixelColor(x, y) & 0xFFFFFF, plat::rgb(1, 2, 3));
    command({"View", "Show", "Update"});
    EXPECT_EQ(layer.getPixelColor(x, y) & 0xFFFFFF, tileColor(5));
    EXPECT_EQ(host.refreshes, 0);

    layer.fillRect(&all, plat::rgb(1, 2, 3));
    command({"View", "Show", "ReDraw"});
    EXPECT_EQ(layer.getPixelColor(x, y) & 0xFFFFFF, tileColor(5));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(ctrl->isVisible());
    EXPECT_TRUE(ctrl->isEnabled());

    layer.fillRect(&all, plat::rgb(1, 2, 3));
    command({"View", "Hide", "ReDraw"});
    EXPECT_EQ(layer.getPixelColor(x, y) & 0xFFFFFF, plat::rgb(1, 2, 3));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_FALSE(ctrl->isVisible());
    EXPECT_FALSE(ctrl->isEnabled());
}

TEST_F(MapDisplayTest, ARemovalNoticeTakesOneActiveCharacterOffTheMapButNeverThePlayer) {
    create();
    resources();
    chara("hero", 1, 1);
    chara("a", 2, 1);
    chara("b", 3, 1);
    chara("c", 4, 1);
    nodeMap({"00000", "00000", "00000"});
    charas({"hero", "a", "b", "c"});
    mainCommand(&mapRoot, &resRoot);
    auto ids = [&] {
        std::string out;
        for (const QVMapChara& c : ctrl->snapshot().actives) out += c.playerId + " ";
        return out;
    };
    ASSERT_EQ(ids(), "hero a b c ");
    struct Case {
        plat::WPARAM code;
        const char* path;
        const char* left;
    } cases[] = {
        {0x20000, "/Map/Chara/Player", "hero a b c "},      // index 0: the player stays
        {0x10002, "/Map/Chara/Player[2]", "hero a b c "},   // not a removal
        {0x20000, "/Map/Chara/Player[9]", "hero a b c "},   // beyond the list
        {0x20002, "/Map/Chara", "hero a c "},               // by the notice's index
        {0x20000, "/Map/Chara/player[1]", "hero c "},       // by the path's index
    };
    for (const Case& c : cases) {
        mapRoot.notifyWatchers(0, c.path, c.code, false);
        pump();
        EXPECT_EQ(ids(), c.left) << c.path;
    }
    // With NotNodeUpdate the map hears its tree only to let go of it.
    option("NotNodeUpdate");
    mainCommand(&mapRoot, nullptr);
    ASSERT_EQ(ids(), "hero a b c ");
    ASSERT_EQ(mapRoot.watchers().size(), 1u);
    mapRoot.notifyWatchers(0, "/Map/Chara/Player[1]", 0x20001, false);
    pump();
    EXPECT_EQ(ids(), "hero a b c ");
}

TEST_F(MapDisplayTest, AMapWithoutItsResourceShowsNothingAndTakesNoKeys) {
    create();
    resources();
    chara("hero", 1, 1);
    nodeMap({"000", "000"}, "nowhere");
    charas({"hero"});
    mainCommand(&mapRoot, &resRoot, 10);
    EXPECT_FALSE(ctrl->mapPicture().isValid());
    keyDown(plat::VK_RIGHT);
    rounds(2);
    EXPECT_EQ(player().x, 1);
    EXPECT_TRUE(takeEvents().empty());
}

}  // namespace
