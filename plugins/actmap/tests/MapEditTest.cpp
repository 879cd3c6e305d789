// The palette window and map editing by synthetic clicks, and the files the
// editing writes.
#include <gtest/gtest.h>

#include "foundation/FileUtil.h"
#include "platform/backend/headless/Headless.h"
#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "plugins/actmap/QVActionMapPalette.h"
#include "support/MapFixture.h"

using nodetest::add;
using plat::MouseButton;

namespace {

// Drives the palette window and the map control with synthetic clicks, keys and scroll messages,
// then checks the cells, the pictures, the index nodes and the files written. A test builds a
// resource and a node or binary map, calls open() to turn on SelCell and show the palette, picks
// tiles there and clicks cells in the control. Picked tiles and wall marks live in the control and
// its palette, so each step starts from what the steps before it left. Test files go to a scratch
// folder under the program's folder, because map data names files relative to it.
class MapEditTest : public MapTest {
protected:
    // A binary 16 x 16 map from cells given as rows of hex digits (tile
    // numbers), the rest tile 0; SelCell set, the palette open.
    void binaryMap(const std::vector<std::string>& rows, uint32_t flagsOfFirst = 0) {
        // Four bytes a cell: a base word, then a second word for the overlay and the wall bit,
        // both low byte first. Zero bytes give tile 0 with no overlay.
        std::string data(16 * 16 * 4, '\0');
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) {
                // One digit is one cell, so rows can only name tiles 0 to 15.
                const int tile = std::stoi(rows[y].substr(x, 1), nullptr, 16);
                // Cells are stored row by row, 16 to a row: cell (1, 2) starts at byte (2 * 16 +
                // 1) * 4 = 132. Only the low byte of the base word is set here.
                data[(y * 16 + x) * 4] = static_cast<char>(tile);
            }
        // High byte of the first cell's base word: 0x30 with tile 5 reads as 0x3005. These bits
        // lie above the twelve of the tile number.
        data[1] = static_cast<char>(flagsOfFirst);
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("map.bin"), data));
        QVDataNode* bin = add(mapTop(), "BinSet");
        add(bin, "BinaryFile", files.name("map.bin").c_str());
        add(bin, "CX", "16");
        add(bin, "CY", "16");
    }
    // The resource data and SelCell must be in place before mainCommand reads the trees, and the
    // palette can only be shown for a map that is set. The closing ASSERT leaves this helper
    // alone; it does not end the calling test.
    void open(const char* mapInfo = nullptr) {
        if (mapInfo) add(findChildNode(resources(), "Map"), "MapInfo", mapInfo);
        option("SelCell");
        mainCommand(&mapRoot, &resRoot);
        command({"Palette", "Show"});
        ASSERT_NE(ctrl->palette(), nullptr);
    }
    // Dereferences the control's pointer, so it may be used only after open() or a "Palette Show"
    // command has made the window.
    QVActionMapPalette& palette() { return *ctrl->palette(); }
    // Clicks in the palette on tile (col, row) of its picture.
    void pick(int col, int row, int tile = 16, uint32_t modifiers = 0) {
        // The column and row count from the top left of the visible part, not of the sheet: with
        // the palette scrolled to tile 32 of a sheet 8 across, (1, 0) picks tile 33. The 5 pixels
        // put the point inside the tile.
        plat::headless::click(palette().handle(), {col * tile + 5, row * tile + 5},
                              MouseButton::Left, modifiers);
        pump();
    }
    // The point of a map cell in the control (no margins: the map is larger).
    plat::Point cell(int x, int y) {
        // The scroll position and margins are read afresh on each call, so the point stays right
        // after scrolling. It lies 3 pixels inside the cell; taking 3 off again gives the cell's
        // corner.
        const auto s = ctrl->snapshot();
        return {s.marginX + (x - s.scrollColumn) * 16 + 3, s.marginY + (y - s.scrollRow) * 16 + 3};
    }
    // Reads the cells back as hex rows to compare with those given to binaryMap or nodeMap. Only
    // the low four bits show, so tile 16 would look like tile 0.
    std::vector<std::string> tiles(int w, int h) {
        std::vector<std::string> out;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) row += "0123456789ABCDEF"[ctrl->cellTile(x, y) & 15];
            out.push_back(row);
        }
        return out;
    }

    // In the program's folder, where the control finds the files the map names.
    ScratchDir files{getModuleDirectory()};
};

TEST_F(MapEditTest, ATallSheetGivesACappedPaletteWithAScrollBar) {
    // 25 rows of 32 pixels make a sheet 800 pixels high, more than the palette shows at once.
    host.pictures["big"] = [](QVDib& pic) { paintTiles(pic, 8, 25, 32); };
    create();
    QVDataNode* m = add(resources(), "Map", "tall");
    add(m, "CX", "32");
    add(m, "CY", "32");
    add(m, "BmpId", "big");
    nodeMap({"00", "00"}, "tall");
    open();
    // 608 pixels hold 19 whole rows of 32, which leaves 25 - 19 = 6 rows hidden. The client area
    // is 16 pixels wider than the picture to make room for the scroll bar.
    EXPECT_EQ(palette().pictureSize(), (plat::Size{256, 608}));
    EXPECT_EQ(palette().clientRect().width(), 272);
    EXPECT_EQ(palette().clientRect().height(), 608);
    EXPECT_EQ(palette().tilesAcross(), 8);
    EXPECT_EQ(palette().hiddenRows(), 6);
    EXPECT_EQ(palette().text(), "tall PAL[0, 0] MAP[0, 0]");
    EXPECT_FALSE(palette().closeEnabled());

    // Shift picks the overlay: the third tile of the second visible row.
    pick(2, 1, 32, plat::MOD_SHIFT);
    // Row 1, column 2 of a sheet 8 across is tile 1 * 8 + 2 = 10. The base tile is a separate
    // choice and stays as it was.
    EXPECT_EQ(palette().overlayTile(), 10);
    EXPECT_EQ(palette().baseTile(), 0);

    // The steps run in order, each from where the last one ended. One row is 8 tiles: a line moves
    // one row, a page four, and the second page stops at row 6 (tile 48), the last position with a
    // full view. A thumb position counts rows, so 3 gives tile 24.
    struct Step {
        uint32_t message;
        uint32_t wp;
        int firstTile;
    } steps[] = {
        {plat::WM_VSCROLL, plat::SB_LINEDOWN, 8},
        {plat::WM_VSCROLL, plat::SB_PAGEDOWN, 40},
        {plat::WM_VSCROLL, plat::SB_PAGEDOWN, 48},
        {plat::WM_VSCROLL, plat::SB_TOP, 0},
        {plat::WM_VSCROLL, (3u << 16) | plat::SB_THUMBTRACK, 24},
        {plat::WM_VSCROLL, plat::SB_BOTTOM, 48},
        {plat::WM_MOUSEWHEEL, 120u << 16, 16},   // a notch away: four rows up
        {plat::WM_MOUSEWHEEL, static_cast<uint32_t>(-120) << 16, 32},  // two rows down
    };
    for (const Step& s : steps) {
        plat::sendMessage(palette().handle(), s.message, s.wp, 0);
        EXPECT_EQ(palette().firstTile(), s.firstTile) << s.message << " " << s.wp;
    }
    // A click now picks from the scrolled sheet; the frame shows on it.
    pick(1, 0, 32);
    // The last wheel step left tile 32 at the top, so column 1 of the first visible row is 33. The
    // title gives its place in the whole sheet, 33 = 4 * 8 + 1, while the frame is drawn at its
    // place in the visible picture.
    EXPECT_EQ(palette().baseTile(), 33);
    EXPECT_EQ(palette().text(), "tall PAL[1, 4] MAP[0, 0]");
    EXPECT_EQ(palette().picture().getPixelColor(32, 0) & 0xFFFFFF, plat::rgb(255, 162, 255));
}

TEST_F(MapEditTest, RightClicksMarkWallsAndTheMarksHideAndShow) {
    // Two bytes for a sheet of 16 tiles. The length is passed because the first byte is zero and
    // would otherwise end the string.
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("attrs.dat"), std::string("\x00\x80", 2)));
    create();
    resources();
    nodeMap({"00", "00"});
    open(files.name("attrs.dat").c_str());
    auto marked = [&](int tile) {
        // The cross is drawn in the mark colour inside the tile.
        int n = 0;
        // The sheet is 4 tiles across, so tile 5 is at column 1, row 1. Two pixel columns at
        // either side are left out of the count, and the mask drops the pixel's top byte before
        // comparing.
        const QVDib& pic = palette().picture();
        for (int y = (tile / 4) * 16; y < (tile / 4 + 1) * 16; ++y)
            for (int x = (tile % 4) * 16 + 2; x < (tile % 4 + 1) * 16 - 2; ++x)
                n += (pic.getPixelColor(x, y) & 0xFFFFFF) == plat::rgb(255, 162, 255);
        return n;
    };
    // A short attribute file is filled up with zeros to one byte for each tile.
    EXPECT_EQ(ctrl->tileAttributes().bytes(), std::string("\x00\x80", 2) + std::string(14, '\0'));
    EXPECT_EQ(marked(5), 0);
    // 5 * 16 % 64 + 5 = 21 across and 16 + 5 = 21 down, which is inside tile 5.
    plat::headless::click(palette().handle(), {5 * 16 % 64 + 5, 16 + 5}, MouseButton::Right);
    pump();
    EXPECT_EQ(ctrl->tileAttributes().at(5), 1);
    EXPECT_GT(marked(5), 0);
    plat::headless::click(palette().handle(), {1 * 16 + 5, 5}, MouseButton::Right);
    pump();
    // A right click flips bit 0, the wall mark, and leaves the others: 0x80 becomes 0x81 and the
    // next click makes it 0x80 again.
    EXPECT_EQ(ctrl->tileAttributes().at(1), 0x81);
    plat::headless::click(palette().handle(), {1 * 16 + 5, 5}, MouseButton::Right);
    pump();
    EXPECT_EQ(ctrl->tileAttributes().at(1), 0x80);

    // The palette gets the focus first, as the keys are meant for it and not for the map.
    plat::setFocus(palette().handle());
    plat::headless::keyUp(palette().handle(), 'H');
    pump();
    EXPECT_TRUE(palette().wallsHidden());
    EXPECT_EQ(marked(5), 0);
    plat::headless::keyUp(palette().handle(), 'S');
    pump();
    // Hiding affects only the drawing: the mark on tile 5 comes back without being set again.
    EXPECT_FALSE(palette().wallsHidden());
    EXPECT_GT(marked(5), 0);
}

TEST_F(MapEditTest, PicksOutsideTheSheetsTilesChangeNothing) {
    // 64 x 72: the bottom 8 pixels are no whole tile.
    host.pictures["odd"] = [](QVDib& pic) {
        pic.create({64, 72}, 24);
        // Four rows of four tiles fill the top 64 pixels; 72 / 16 rounds down to 4 rows.
        for (int t = 0; t < 16; ++t) {
            const plat::Rect r{(t % 4) * 16, (t / 4) * 16, (t % 4 + 1) * 16, (t / 4 + 1) * 16};
            pic.fillRect(&r, tileColor(t));
        }
    };
    create();
    QVDataNode* m = add(resources(), "Map", "odd");
    add(m, "BmpId", "odd");
    add(m, "CX", "16");
    add(m, "CY", "16");
    nodeMap({"00"}, "odd");
    open();
    pick(3, 3);
    EXPECT_EQ(palette().baseTile(), 15);
    // Pixel row 68 falls in row 4, which would be tile 16, one past the last. A left click there
    // must not pick it and a right click must not add an attribute for it.
    plat::headless::click(palette().handle(), {5, 68});
    plat::headless::click(palette().handle(), {5, 68}, MouseButton::Right);
    pump();
    EXPECT_EQ(palette().baseTile(), 15);
    EXPECT_EQ(ctrl->tileAttributes().size(), 16);
}

TEST_F(MapEditTest, ClicksAndDragsPaintCellsWithThePickedTiles) {
    create();
    resources();
    binaryMap({"0000", "0000"});
    open();
    pick(1, 1);  // tile 5
    pick(3, 1, 16, plat::MOD_SHIFT);  // overlay tile 7
    plat::headless::click(ctrl->handle(), cell(3, 2));
    pump();
    EXPECT_EQ(ctrl->cellTile(3, 2), 5);
    EXPECT_EQ(mapPixel(3 * 16 + 8, 2 * 16 + 8), tileColor(5));
    // The selection is kept in map pixels, so column 3 is 48, while the palette's title shows it
    // in cells.
    EXPECT_EQ(ctrl->snapshot().selectedX, 3 * 16);
    EXPECT_EQ(palette().text(), "field PAL[1, 1] MAP[3, 2]");
    // The SelCell frame is on the painted cell in the view.
    EXPECT_EQ(backPixel(cell(3, 2).x - 3, cell(3, 2).y - 3), plat::rgb(255, 162, 255));

    // Shift at the press lays the overlay; moving within the cell paints
    // nothing more, moving on paints base tiles.
    plat::headless::mouseDown(ctrl->handle(), cell(1, 0), MouseButton::Left, plat::MOD_SHIFT);
    // Four pixels on from the 3 that cell() adds is still inside the same 16-pixel cell.
    plat::headless::mouseMove(ctrl->handle(), {cell(1, 0).x + 4, cell(1, 0).y + 4});
    plat::headless::mouseMove(ctrl->handle(), cell(2, 0));
    plat::headless::mouseUp(ctrl->handle(), cell(2, 0));
    plat::headless::mouseMove(ctrl->handle(), cell(3, 0));
    pump();
    // The second word holds the overlay's tile number from bit 4 up, and bit 1 says that there is
    // an overlay: 7 gives 0x72. The base word is not touched.
    EXPECT_EQ(ctrl->cells().secondWord(1, 0), (7 << 4) | 2);
    EXPECT_EQ(ctrl->cellTile(1, 0), 0);
    // The overlay covers the cell's centre, but its corner has the key colour, so the base tile 0
    // shows through there.
    EXPECT_EQ(mapPixel(16 + 8, 8), tileColor(7));
    EXPECT_EQ(mapPixel(16 + 1, 1), tileColor(0));
    EXPECT_EQ(ctrl->cellTile(2, 0), 5);
    EXPECT_EQ(ctrl->cellTile(3, 0), 0) << "the stroke ended with the button";

    // A base tile removes the overlay and keeps the other bits.
    {
        // The cells are changed behind the control's back, so its lock is held; the block releases
        // it before the click is sent. All four low bits are set, to show which ones the painting
        // clears.
        std::lock_guard<std::recursive_mutex> guard(ctrl->lock());
        const_cast<QVMapCellFile&>(ctrl->cells()).setSecondWord(1, 0, (7 << 4) | 0xF);
    }
    plat::headless::click(ctrl->handle(), cell(1, 0));
    pump();
    // 0x7F becomes 0xD: the tile number and the overlay bit 1 are cleared, while bits 0, 2 and 3
    // stay.
    EXPECT_EQ(ctrl->cells().secondWord(1, 0), 0xD);
    EXPECT_EQ(mapPixel(16 + 8, 8), tileColor(5));
    // Base tiles are copied whole, their key-coloured corner included.
    EXPECT_EQ(mapPixel(16 + 1, 1), kKeyColour);

    // Right click selects without painting.
    plat::headless::click(ctrl->handle(), cell(0, 1), MouseButton::Right);
    pump();
    EXPECT_EQ(ctrl->cellTile(0, 1), 0);
    EXPECT_EQ(palette().text(), "field PAL[1, 1] MAP[0, 1]");
}

TEST_F(MapEditTest, ANodeMapsCellsWriteTheirIndexNodes) {
    create();
    resources();
    nodeMap({"0000", "0000"});
    open();
    pick(2, 0);
    const auto s = ctrl->snapshot();
    // The map is smaller than the control and centred in it, so the margins come first; 16 more
    // pixels each way reach cell (1, 1).
    plat::headless::click(ctrl->handle(), {s.marginX + 16 + 3, s.marginY + 16 + 3});
    pump();
    // The map node's third child is the line for row 1, and that line's second child is the cell
    // in column 1.
    QVDataNode* line = top->getFirstChild()->getNext()->getNext();
    QVDataNode* second = line->getFirstChild()->getNext();
    EXPECT_STREQ(findChildNode(second, "Index")->getValue(), "2");
    EXPECT_EQ(ctrl->cellTile(1, 1), 2);
    // Overlays belong to binary maps only.
    pick(3, 0, 16, plat::MOD_SHIFT);
    plat::headless::click(ctrl->handle(), {s.marginX + 3, s.marginY + 3}, MouseButton::Left,
                          plat::MOD_SHIFT);
    pump();
    // The Shift press puts neither the overlay tile 3 nor the picked base tile 2 into the cell.
    EXPECT_EQ(ctrl->cellTile(0, 0), 0);
}

TEST_F(MapEditTest, ClicksInTheMarginOrPastASmallMapChangeNothing) {
    create();
    resources();
    nodeMap({"0000", "0000"});
    open();
    // Tile 1 differs from the map's tile 0, so a cell painted by mistake would show up in the rows
    // compared below.
    pick(1, 0);
    const auto s = ctrl->snapshot();
    ASSERT_GT(s.marginX, 0);
    // Both far corners of the 160 x 128 control, and the nearest margin pixel to the left of, to
    // the right of and below the map. The map covers marginX up to but not including marginX +
    // viewWidth, and the same holds downward.
    const plat::Point outside[] = {{2, 2},
                                   {s.marginX - 1, s.marginY + 2},
                                   {s.marginX + s.viewWidth, s.marginY + 2},
                                   {s.marginX + 2, s.marginY + s.viewHeight},
                                   {159, 127}};
    for (const plat::Point& p : outside) {
        plat::headless::click(ctrl->handle(), p);
        plat::headless::click(ctrl->handle(), p, MouseButton::Left, plat::MOD_CONTROL);
        plat::headless::click(ctrl->handle(), p, MouseButton::Right);
        pump();
    }
    EXPECT_EQ(tiles(4, 2), (std::vector<std::string>{"0000", "0000"}));
    EXPECT_EQ(ctrl->snapshot().selectedX, 0);
    EXPECT_EQ(ctrl->snapshot().selectedY, 0);
    // Without SelCell nothing is edited.
    destroy();
    top = nullptr;
    create();
    nodeMap({"0000", "0000"});
    mainCommand(&mapRoot, &resRoot);
    command({"Palette", "Show"});
    plat::headless::click(ctrl->handle(), {s.marginX + 3, s.marginY + 3});
    pump();
    EXPECT_EQ(tiles(4, 2), (std::vector<std::string>{"0000", "0000"}));
}

TEST_F(MapEditTest, CtrlClickFillsTheColumnRunAndTheRowRunsThroughIt) {
    create();
    resources();
    // The flag bits in the first cell check that a fill replaces the tile number only.
    binaryMap({"5505", "0555", "0500", "5505"}, 0x30);
    open();
    pick(3, 1);  // tile 7
    plat::headless::click(ctrl->handle(), cell(1, 1), MouseButton::Left, plat::MOD_CONTROL);
    pump();
    // The fill follows tile 5 up and down column 1, then left and right from that column in each
    // row it reached. It is no flood fill: the 5 at (3, 0) touches the filled (3, 1) from above,
    // but a 0 cuts it off from column 1 in its own row, so it stays.
    EXPECT_EQ(tiles(5, 4), (std::vector<std::string>{"77050", "07770", "07000", "77050"}));
    EXPECT_EQ(ctrl->cells().baseWord(0, 0), 0x3007);
    EXPECT_EQ(mapPixel(8, 8), tileColor(7));
    EXPECT_EQ(mapPixel(3 * 16 + 8, 8), tileColor(5));
}

TEST_F(MapEditTest, OverlayAndBaseTilesBeyondTwelveBitsAreNotStored) {
    // 64 x 65 tiles of 16 pixels: tile numbers up to 4159.
    host.pictures["huge"] = [](QVDib& pic) { paintTiles(pic, 64, 65, 16); };
    create();
    QVDataNode* m = add(resources(), "Map", "huge");
    add(m, "BmpId", "huge");
    add(m, "CX", "16");
    add(m, "CY", "16");
    QVDataNode* t = mapTop("huge");
    (void)t;
    // The map's resource name was given just above, because binaryMap asks for the map node
    // without naming one.
    binaryMap({"1"});
    open();
    plat::sendMessage(palette().handle(), plat::WM_VSCROLL, plat::SB_BOTTOM, 0);
    // The palette shows 608 / 16 = 38 rows, so 65 - 38 = 27 stay hidden and the bottom position
    // starts at tile 27 * 64 = 1728.
    ASSERT_EQ(palette().firstTile(), 27 * 64);
    pick(4, 37, 16, plat::MOD_SHIFT);
    // 1728 + 37 * 64 + 4 = 4100, past 4095, the largest number that twelve bits hold. The palette
    // may pick such a tile; only storing it in a cell is refused.
    ASSERT_EQ(palette().overlayTile(), 4100);
    pick(5, 37);
    ASSERT_EQ(palette().baseTile(), 4101);
    plat::headless::click(ctrl->handle(), cell(0, 0), MouseButton::Left, plat::MOD_SHIFT);
    plat::headless::click(ctrl->handle(), cell(1, 0));
    pump();
    // The cells keep their old values. Cutting the numbers to twelve bits would have stored 4 and
    // 5 instead, which are other tiles.
    EXPECT_EQ(ctrl->cells().baseWord(0, 0), 1);
    EXPECT_EQ(ctrl->cells().secondWord(0, 0), 0);
    EXPECT_EQ(ctrl->cells().baseWord(1, 0), 0);
    // Within twelve bits it is stored.
    pick(4, 0, 16, plat::MOD_SHIFT);
    plat::headless::click(ctrl->handle(), cell(0, 0), MouseButton::Left, plat::MOD_SHIFT);
    pump();
    // Tile 1732 moved up four bits, plus the overlay bit. Twelve bits of tile number and four of
    // flags fill the 16-bit word.
    EXPECT_EQ(ctrl->cells().secondWord(0, 0), ((27 * 64 + 4) << 4) | 2);
}

TEST_F(MapEditTest, SaveBinWritesTheCellsWithTheirWallsAndIsReadBackByteForByte) {
    // Tile 7 is a wall, tile 9 too, kept in bit 0 with the author's other bits.
    std::string attrs(16, '\0');
    // 0x41 has another bit set beside bit 0, to show that only bit 0 decides whether the saved
    // cell is a wall.
    attrs[7] = '\x41';
    attrs[9] = '\x01';
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("attrs.dat"), attrs));
    create();
    resources();
    binaryMap({"1111"});
    open(files.name("attrs.dat").c_str());
    // Saved before any painting, so this file shows the cells as they were loaded.
    command({"SaveBin", files.name("unchanged.bin")});
    pick(3, 1);  // tile 7
    plat::headless::click(ctrl->handle(), cell(1, 0));
    pick(1, 2, 16, plat::MOD_SHIFT);  // overlay 9
    plat::headless::click(ctrl->handle(), cell(2, 0), MouseButton::Left, plat::MOD_SHIFT);
    pump();
    command({"SaveBin", files.name("saved.bin")});

    std::string want(16 * 16 * 4, '\0');
    // Bit 0 of the second word is the wall bit, taken from the tiles' attributes. Cell 1 gets it
    // from base tile 7; cell 2 gets it from overlay 9, although its base tile 1 is no wall, so its
    // low bits are 2 + 1 = 3.
    const unsigned char cells[4][4] = {{1, 0, 0, 0}, {7, 0, 1, 0}, {1, 0, (9 << 4) | 3, 0}, {1, 0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) want[static_cast<size_t>(i * 4 + b)] = static_cast<char>(cells[i][b]);
    std::string back;
    ASSERT_TRUE(plat::fs::readFile(files.file("saved.bin"), back));
    EXPECT_EQ(back, want);
    ASSERT_TRUE(plat::fs::readFile(files.file("unchanged.bin"), back));
    EXPECT_EQ(back.substr(0, 8), std::string("\x01\0\0\0\x01\0\0\0", 8));

    // Without a name the map's own file is replaced.
    command({"SaveBin"});
    ASSERT_TRUE(plat::fs::readFile(files.file("map.bin"), back));
    EXPECT_EQ(back, want);
}

TEST_F(MapEditTest, SaveBinWritesNothingWithoutThePaletteOrForANodeMap) {
    create();
    resources();
    binaryMap({"1111"});
    option("SelCell");
    mainCommand(&mapRoot, &resRoot);
    command({"SaveBin", files.name("saved.bin")});
    // A size of -1 means that there is no file.
    EXPECT_EQ(plat::fs::fileSize(files.file("saved.bin")), -1);

    destroy();
    top = nullptr;
    create();
    nodeMap({"00"});
    open();
    // The palette is open this time, but the map's cells come from nodes and not from a cell file,
    // so there is nothing to write.
    command({"SaveBin", files.name("saved.bin")});
    EXPECT_EQ(plat::fs::fileSize(files.file("saved.bin")), -1);
}

TEST_F(MapEditTest, PaletteSaveWritesThePaddedAttributesBackWhenTheMapIsCleared) {
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("attrs.dat"), std::string("\x01\x80\x02", 3)));
    create();
    resources();
    nodeMap({"00"});
    option("PaletteSave");
    open(files.name("attrs.dat").c_str());
    plat::headless::click(palette().handle(), {16 + 5, 5}, MouseButton::Right);
    pump();
    // Showing the palette again keeps what was marked.
    command({"Palette", "Hide"});
    EXPECT_FALSE(palette().isVisible());
    command({"Palette", "Show"});
    EXPECT_TRUE(palette().isVisible());
    EXPECT_EQ(ctrl->tileAttributes().at(1), 0x81);
    // Clearing the map, by a command without resources, is what writes the attributes to the file
    // they came from.
    mainCommand(&mapRoot, nullptr);
    std::string back;
    ASSERT_TRUE(plat::fs::readFile(files.file("attrs.dat"), back));
    // Tile 1 went from 0x80 to 0x81, and the file has grown from 3 bytes to 16, one for each tile
    // of the sheet.
    EXPECT_EQ(back, std::string("\x01\x81\x02", 3) + std::string(13, '\0'));
}

// Lines caught by the trace sink. It lives outside the tests because the sink's lambda captures
// nothing; each test that uses it empties it first and takes the sink away at its end.
std::vector<std::string> g_traced;

// The cell file and the palette attributes a map names stay in the game
// folder: a name that leaves it is traced through the platform, which reaches
// the program's log, and nothing is written.
TEST_F(MapEditTest, CellAndPaletteFilesOutsideTheGameFolderAreNeitherReadNorWritten) {
    g_traced.clear();
    plat::setTraceSink([](const std::string& line) { g_traced.push_back(line); });
    ScratchDir outside;
    ASSERT_TRUE(plat::fs::writeFileAtomic(outside.file("pal.dat"), std::string(16, '\x01')));
    // From the game folder (the program's) up to the root and down to outside.
    std::string up;
    // The program's folder ends in a slash, so this makes one step too many: "/a/b/" has three
    // slashes but lies two levels below the root. Dropping three characters removes the extra
    // "../", and the outside path loses its leading slash to join on.
    for (char c : getModuleDirectory())
        if (c == '/') up += "../";
    up = up.substr(3) + outside.path().substr(1) + "/";
    create();
    resources();
    binaryMap({"1111"});
    option("PaletteSave");
    open((up + "pal.dat").c_str());
    // The outside file marks all 16 tiles as walls, so reading it would have made tile 0 one.
    EXPECT_FALSE(ctrl->tileAttributes().isWall(0));  // not read
    plat::headless::click(palette().handle(), {5, 5}, MouseButton::Right);
    pump();
    EXPECT_TRUE(ctrl->tileAttributes().isWall(0));
    command({"SaveBin", up + "saved.bin"});
    // Leaves the folder by a full path, where the save before climbs out with ".." parts; each
    // kind is refused with its own reason.
    command({"SaveBin", outside.file("saved.bin")});
    mainCommand(&mapRoot, nullptr);  // clears the map: PaletteSave writes
    EXPECT_FALSE(plat::fs::exists(outside.file("saved.bin")));
    std::string kept;
    ASSERT_TRUE(plat::fs::readFile(outside.file("pal.dat"), kept));
    // The wall marked above changed only the attributes in memory. Had they been written, most of
    // these bytes would now be zero.
    EXPECT_EQ(kept, std::string(16, '\x01'));
    const std::string refused = "name outside the game folder refused. name=";
    for (const std::string& line :
         {refused + up + "pal.dat (a \"..\" part)", refused + up + "saved.bin (a \"..\" part)",
          refused + outside.file("saved.bin") + " (rooted or with a drive)"})
        EXPECT_NE(std::find(g_traced.begin(), g_traced.end(), line), g_traced.end()) << line;
    plat::setTraceSink(nullptr);
}

// A write that fails is said in the program's log, and the old file stays.
TEST_F(MapEditTest, AFailedSaveBinIsTracedAndKeepsTheOldFile) {
    g_traced.clear();
    plat::setTraceSink([](const std::string& line) { g_traced.push_back(line); });
    // A folder that already has the target's name makes the write fail.
    ASSERT_TRUE(plat::fs::makeDirectory(files.file("taken")));
    create();
    resources();
    binaryMap({"1111"});
    open();
    command({"SaveBin", files.name("taken")});
    EXPECT_TRUE(plat::fs::isDirectory(files.file("taken")));
    // Must come before back(), which may not be called on an empty vector.
    ASSERT_FALSE(g_traced.empty());
    // rfind with position 0 tests only whether the line starts with this text; what follows the
    // file name is left open.
    EXPECT_EQ(g_traced.back().rfind("failed write map. file=" + getModuleDirectory() +
                                        files.name("taken"),
                                    0),
              0u)
        << g_traced.back();
    plat::setTraceSink(nullptr);
}

}  // namespace
