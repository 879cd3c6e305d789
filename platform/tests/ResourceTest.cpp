#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/ResourceLibrary.h"
#include "platform/sys/ResourceTable.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/text/Cp932.h"

using plat::ResourceId;

namespace {

void put16(std::string& s, size_t at, uint32_t v) {
    const uint16_t x = static_cast<uint16_t>(v);
    std::memcpy(&s[at], &x, 2);
}
void put32(std::string& s, size_t at, uint32_t v) {
    std::memcpy(&s[at], &v, 4);
}

// A minimal 32-bit PE image with one resource section, laid out as a linker
// would: directory of types, of names, of languages, data entries, name
// strings, then the data.
struct Res {
    ResourceId type;
    ResourceId name;
    std::string bytes;
};

constexpr uint32_t kSectionRva = 0x3000;
constexpr uint32_t kSectionFile = 0x200;

std::string buildPe(const std::vector<Res>& res, bool plus = false) {
    // Group by type, in the given order.
    std::vector<std::vector<const Res*>> groups;
    for (const Res& r : res) {
        bool placed = false;
        for (auto& g : groups)
            if (g[0]->type.matches(r.type)) {
                g.push_back(&r);
                placed = true;
            }
        if (!placed) groups.push_back({&r});
    }
    std::string sec;
    auto reserve = [&](size_t n) {
        const size_t at = sec.size();
        sec.resize(at + n, '\0');
        return at;
    };
    auto dir = [&](size_t count) {
        const size_t at = reserve(16 + 8 * count);
        put16(sec, at + 14,
              static_cast<uint32_t>(count));  // all as id entries; names patched below
        return at;
    };
    auto nameString = [&](const std::string& name) {
        const std::wstring w = plat::text::toWide(name);
        const size_t at = reserve(2 + 2 * w.size());
        put16(sec, at, static_cast<uint32_t>(w.size()));
        for (size_t i = 0; i < w.size(); ++i)
            put16(sec, at + 2 + 2 * i, static_cast<uint32_t>(w[i]));
        return at;
    };
    auto setEntry = [&](size_t dirAt, size_t index, const ResourceId& id, uint32_t target,
                        bool isDir) {
        const size_t e = dirAt + 16 + 8 * index;
        put32(sec, e,
              id.isNumber() ? id.number()
                            : (0x80000000u | static_cast<uint32_t>(nameString(id.name()))));
        put32(sec, e + 4, target | (isDir ? 0x80000000u : 0));
    };
    const size_t root = dir(groups.size());
    struct Leaf {
        size_t dataEntry;
        const Res* res;
    };
    std::vector<Leaf> leaves;
    for (size_t t = 0; t < groups.size(); ++t) {
        const size_t typeDir = dir(groups[t].size());
        setEntry(root, t, groups[t][0]->type, static_cast<uint32_t>(typeDir), true);
        for (size_t n = 0; n < groups[t].size(); ++n) {
            const size_t langDir = dir(1);
            setEntry(typeDir, n, groups[t][n]->name, static_cast<uint32_t>(langDir), true);
            const size_t entry = reserve(16);
            setEntry(langDir, 0, ResourceId(uint16_t{0x411}), static_cast<uint32_t>(entry), false);
            leaves.push_back(Leaf{entry, groups[t][n]});
        }
    }
    for (const Leaf& l : leaves) {
        const size_t at = reserve(l.res->bytes.size());
        std::memcpy(&sec[at], l.res->bytes.data(), l.res->bytes.size());
        put32(sec, l.dataEntry, kSectionRva + static_cast<uint32_t>(at));
        put32(sec, l.dataEntry + 4, static_cast<uint32_t>(l.res->bytes.size()));
    }

    std::string img(kSectionFile, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    put32(img, 0x3C, 0x40);
    std::memcpy(&img[0x40], "PE\0\0", 4);
    put16(img, 0x44, 0x14C);
    put16(img, 0x46, 1);  // one section
    // The 64-bit form has a longer optional header; its directories move by 16.
    const uint32_t optSize = plus ? 240 : 224, dirs = plus ? 112 : 96;
    put16(img, 0x54, optSize);
    const size_t opt = 0x58;
    put16(img, opt, plus ? 0x20B : 0x10B);
    put32(img, opt + dirs - 4, 16);  // data directories
    put32(img, opt + dirs + 16, kSectionRva);
    put32(img, opt + dirs + 20, static_cast<uint32_t>(sec.size()));
    const size_t s = opt + optSize;
    std::memcpy(&img[s], ".rsrc\0\0\0", 8);
    put32(img, s + 8, static_cast<uint32_t>(sec.size()));
    put32(img, s + 12, kSectionRva);
    put32(img, s + 16, static_cast<uint32_t>(sec.size()));
    put32(img, s + 20, kSectionFile);
    return img + sec;
}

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
