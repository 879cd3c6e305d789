// The cell file and the palette attribute file on their own.
#include <gtest/gtest.h>

#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"
#include "plugins/actmap/QVMapCellFile.h"
#include "plugins/actmap/QVTileAttrFile.h"
#include "support/MapFixture.h"

namespace {

// Checks the cell file and the attribute file with no window or worker: bytes go in through adopt
// or load and are read back through the accessors and bytes(). A map cell takes four bytes, a base
// word and then a second word, while the attribute file has one byte per tile. Each test builds
// its own objects, and those that need the disk work in a ScratchDir.
TEST(MapCellFile, WordsAreLittleEndianInRowOrderAndCellsOutsideTheMapAreInert) {
    std::string data(16 * 16 * 4, '\0');
    // (2, 1): base 0xA123, second 0x0FF3
    const size_t at = (1 * 16 + 2) * 4;
    // The cell starts at byte 72, low byte first, so 23 A1 reads as 0xA123: tile 0x123 in the low
    // 12 bits, both flags from the top digit.
    data[at] = '\x23';
    data[at + 1] = '\xA1';
    data[at + 2] = '\xF3';
    data[at + 3] = '\x0F';
    QVMapCellFile cells;
    ASSERT_TRUE(cells.adopt(data, 16, 16));
    EXPECT_EQ(cells.baseWord(2, 1), 0xA123);
    EXPECT_EQ(cells.baseTile(2, 1), 0x123);
    EXPECT_TRUE(cells.isWall(2, 1));
    EXPECT_TRUE(cells.hasOverlay(2, 1));
    EXPECT_EQ(cells.overlayTile(2, 1), 0xFF);
    // Without a check on x itself, (16, 0) would land on cell (0, 1); the comparison of bytes()
    // below would show it.
    for (auto [x, y] : {std::pair{-1, 0}, {16, 0}, {0, 16}, {0, -1}}) {
        cells.setBaseWord(x, y, 0xFFFF);
        EXPECT_EQ(cells.baseWord(x, y), 0);
    }
    EXPECT_EQ(cells.bytes(), data);
    cells.setSecondWord(15, 15, 0x1234);
    EXPECT_EQ(cells.bytes().substr(cells.bytes().size() - 2), std::string("\x34\x12", 2));
}

TEST(MapCellFile, SidesOutsideTheLimitsGiveNoMap) {
    QVMapCellFile cells;
    for (auto [cx, cy] : {std::pair{0, 16}, {16, -1}, {QVMapCellFile::kMaxSide + 1, 16}}) {
        EXPECT_FALSE(cells.adopt(std::string(64, '\0'), cx, cy));
        EXPECT_TRUE(cells.empty());
        EXPECT_TRUE(cells.bytes().empty());
    }
    // Missing data is filled with zeros: 2 x 3 cells of 4 bytes make 24.
    EXPECT_TRUE(cells.adopt("", 2, 3));
    EXPECT_EQ(cells.bytes(), std::string(24, '\0'));
}

TEST(MapCellFile, AWriteReplacesTheFileWhole) {
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("m.bin"), "old contents"));
    std::string data(16 * 16 * 4, '\x5A');
    QVMapCellFile cells;
    ASSERT_TRUE(cells.adopt(data, 16, 16));
    ASSERT_TRUE(cells.write(dir.file("m.bin")));
    std::string back;
    ASSERT_TRUE(plat::fs::readFile(dir.file("m.bin"), back));
    EXPECT_EQ(back, data);
    // A failed write leaves the old file as it was.
    EXPECT_FALSE(cells.write(dir.file("no/such/folder/m.bin")));
}

TEST(TileAttrFile, AShortFileIsPaddedAndKeepsTheAuthorsBytes) {
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("a.dat"), std::string("\x01\x80\x03", 3)));
    QVTileAttrFile attrs;
    attrs.load(dir.file("a.dat"), 6);
    EXPECT_EQ(attrs.bytes(), std::string("\x01\x80\x03\0\0\0", 6));
    EXPECT_TRUE(attrs.isWall(0));
    // The wall is the lowest bit, which 0x80 lacks and 0x01 and 0x03 have.
    EXPECT_FALSE(attrs.isWall(1));
    EXPECT_TRUE(attrs.isWall(2));
    EXPECT_FALSE(attrs.isWall(99));
    EXPECT_FALSE(attrs.isWall(-1));
    // Flipping keeps the other bits; a tile beyond the data changes nothing.
    EXPECT_TRUE(attrs.toggleWall(1));
    EXPECT_EQ(attrs.at(1), 0x81);
    EXPECT_FALSE(attrs.toggleWall(6));
    EXPECT_EQ(attrs.size(), 6);

    QVTileAttrFile longer;
    // A tile count below the file's length cuts nothing off.
    longer.load(dir.file("a.dat"), 2);
    EXPECT_EQ(longer.size(), 3);
    QVTileAttrFile missing;
    missing.load(dir.file("none.dat"), 4);
    EXPECT_EQ(missing.bytes(), std::string(4, '\0'));
}

}  // namespace
