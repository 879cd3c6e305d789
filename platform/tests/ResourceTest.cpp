#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/ResourceLibrary.h"
#include "platform/sys/ResourceTable.h"
#include "platform/tests/support/PeImage.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/text/Cp932.h"

using plat::ResourceId;

namespace {

using petest::buildPe;
using petest::kSectionFile;
using petest::put16;
using petest::put32;
using petest::Res;

std::vector<Res> sample() {
    return {
        {plat::RT_BITMAP, uint16_t{101}, "bitmap 101"},
        {plat::RT_BITMAP, "TITLE", "bitmap title"},
        {plat::RT_DIALOG, uint16_t{128}, "dialog 128"},
        {"PNG", "ボタン", "custom png"},
    };
}

}  // namespace

TEST(ResourceId, NumbersNamesAndTheHashForm) {
    EXPECT_TRUE(ResourceId("#123").isNumber());
    EXPECT_EQ(ResourceId("#123").number(), 123);
    EXPECT_FALSE(ResourceId("#12a").isNumber());
    EXPECT_FALSE(ResourceId("#70000").isNumber());
    EXPECT_TRUE(ResourceId("Title").matches(ResourceId("TITLE")));
    EXPECT_FALSE(ResourceId("TITLE").matches(ResourceId(uint16_t{1})));
    EXPECT_TRUE(ResourceId(uint16_t{5}).matches(ResourceId("#5")));
    // A trail byte that looks like a letter is not case-folded: "ア" is 83 41.
    EXPECT_FALSE(
        ResourceId("ア").matches(ResourceId("\x83"
                                            "a")));
    EXPECT_TRUE(ResourceId("ア").matches(ResourceId("ア")));
}

TEST(ResourceTable, FindsByTypeAndNameLaterReplaces) {
    plat::ResourceTable table;
    table.add(plat::RT_BITMAP, uint16_t{1}, "one");
    table.add("WAVE", "SE", "wave");
    table.add(plat::RT_BITMAP, "#1", "uno");
    std::string_view bytes;
    ASSERT_TRUE(table.find(plat::RT_BITMAP, uint16_t{1}, bytes));
    EXPECT_EQ(bytes, "uno");
    ASSERT_TRUE(table.find("wave", "se", bytes));
    EXPECT_EQ(bytes, "wave");
    EXPECT_FALSE(table.find(plat::RT_DIALOG, uint16_t{1}, bytes));
}

TEST(ResourceLibrary, ReadsBitmapsDialogsAndCustomTypes) {
    auto lib = plat::ResourceLibrary::fromBytes(buildPe(sample()));
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->size(), 4u);
    const struct {
        ResourceId type, name;
        const char* want;
    } cases[] = {
        {plat::RT_BITMAP, uint16_t{101}, "bitmap 101"},
        {plat::RT_BITMAP, "#101", "bitmap 101"},
        {plat::RT_BITMAP, "title", "bitmap title"},
        {plat::RT_DIALOG, uint16_t{128}, "dialog 128"},
        {"png", "ボタン", "custom png"},
    };
    for (const auto& c : cases) {
        std::string_view bytes;
        ASSERT_TRUE(lib->find(c.type, c.name, bytes)) << c.want;
        EXPECT_EQ(bytes, c.want);
    }
    std::string_view bytes;
    EXPECT_FALSE(lib->find(plat::RT_DIALOG, uint16_t{101}, bytes));
    EXPECT_FALSE(lib->find(plat::RT_BITMAP, "TITLE2", bytes));
}

TEST(ResourceLibrary, SixtyFourBitImages) {
    auto lib = plat::ResourceLibrary::fromBytes(buildPe(sample(), true));
    ASSERT_TRUE(lib);
    std::string_view bytes;
    ASSERT_TRUE(lib->find(plat::RT_BITMAP, "TITLE", bytes));
    EXPECT_EQ(bytes, "bitmap title");
}

TEST(ResourceLibrary, OpensFromAFile) {
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("game.dll"), buildPe(sample())));
    auto lib = plat::ResourceLibrary::open(dir.file("GAME.DLL"));
    ASSERT_TRUE(lib);
    std::string_view bytes;
    EXPECT_TRUE(lib->find(plat::RT_DIALOG, uint16_t{128}, bytes));
    EXPECT_FALSE(plat::ResourceLibrary::open(dir.file("missing.dll")));
}

// Damaged images are refused or lose the damaged entries; nothing is read
// outside the image.
TEST(ResourceLibrary, DamagedImages) {
    const std::string good = buildPe(sample());
    const size_t res = kSectionFile;
    const struct {
        const char* what;
        std::string image;
        bool opens;
        size_t entries;
    } cases[] = {
        {"empty", "", false, 0},
        {"no MZ", "ZM" + good.substr(2), false, 0},
        {"PE offset past the end",
         [&] {
             auto s = good;
             put32(s, 0x3C, 0x7FFFFFF0);
             return s;
         }(),
         false, 0},
        {"unknown optional magic",
         [&] {
             auto s = good;
             put16(s, 0x58, 0x999);
             return s;
         }(),
         false, 0},
        {"too few data directories",
         [&] {
             auto s = good;
             put32(s, 0x58 + 92, 2);
             return s;
         }(),
         false, 0},
        {"section table past the end",
         [&] {
             auto s = good;
             put16(s, 0x46, 0xFFFF);
             return s;
         }(),
         false, 0},
        {"resource RVA in no section",
         [&] {
             auto s = good;
             put32(s, 0x58 + 112, 0x9000);
             return s;
         }(),
         false, 0},
        {"cut inside the data", good.substr(0, good.size() - 3), true, 3},
        {"root claims more types than the image holds",
         [&] {
             auto s = good;
             put16(s, res + 14, 0xFFFF);
             return s;
         }(),
         false, 0},
        // The bitmap type's directory (at 40) claims more names than exist: that type is skipped.
        {"type claims more names than the image holds",
         [&] {
             auto s = good;
             put16(s, res + 54, 0xFFFF);
             return s;
         }(),
         true, 2},
        {"type entry points outside",
         [&] {
             auto s = good;
             put32(s, res + 16 + 4, 0x8FFFFFF0u);
             return s;
         }(),
         true, 2},
        // The first data entry lies at 96: after the root (3 types), the bitmap
        // type's directory (2 names) and its first language directory.
        {"data length past the section",
         [&] {
             auto s = good;
             put32(s, res + 100, 0xFFFFFFFFu);
             return s;
         }(),
         true, 3},
        {"data RVA before the section",
         [&] {
             auto s = good;
             put32(s, res + 96, 0x10);
             return s;
         }(),
         true, 3},
    };
    for (const auto& c : cases) {
        auto lib = plat::ResourceLibrary::fromBytes(c.image);
        EXPECT_EQ(lib != nullptr, c.opens) << c.what;
        if (lib) {
            EXPECT_EQ(lib->size(), c.entries) << c.what;
        }
    }
}
