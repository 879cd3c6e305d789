#include "foundation/QVArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/File.h"
#include "foundation/tests/support/QVObjectTestBytes.h"

using namespace qvtest;

namespace {

// A counted text of the archive: u32 length, then the bytes.
Bytes counted(const std::string& s) { return cat({le(uint32_t(s.size())), text(s)}); }

Bytes archiveHeader() {
    Bytes h(56, 0);
    h[0] = 1;
    std::memcpy(&h[1], "01.00", 5);
    return h;
}

// A section record: type 9801, parameter 1 = name, then its entries.
Bytes section(const std::string& name, std::initializer_list<Bytes> entries) {
    Bytes out = cat({le(9801), le(1), le(1), counted(name), le(uint32_t(entries.size()))});
    for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

Bytes entry(const std::string& name, const std::string& ext, const std::string& data) {
    return cat({counted(name), counted(ext), counted(data)});
}

class QVArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder a test: ctest runs the tests side by side.
        std::string root = std::string(QV_TEST_BINARY_DIR) + "/h2-archive-test";
        plat::fs::makeDirectory(root);
        dir_ = root + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        plat::fs::makeDirectory(dir_);
        std::vector<plat::fs::DirEntry> old;
        plat::fs::listDirectory(dir_, old);
        for (const auto& e : old) plat::fs::removeFile(dir_ + "/" + e.name);
    }
    std::string file(const std::string& name, const std::string& contents) {
        std::string path = dir_ + "\\" + name;
        EXPECT_TRUE(plat::fs::writeFileAtomic(path, contents));
        return path;
    }
    Bytes bytesOf(const std::string& path) {
        std::string s;
        EXPECT_TRUE(plat::fs::readFile(path, s));
        return text(s);
    }
    std::string arcPath() const { return dir_ + "\\arc.dat"; }
    static std::string dataOf(const QVArcEntry& e) {
        return e.data ? std::string(reinterpret_cast<const char*>(e.data.get()), e.size)
                      : "<none>";
    }

    std::string dir_;
};

}  // namespace

TEST_F(QVArchiveTest, GoldenBytesAndReadBack) {
    std::string a = file("a.bmp", "BM12"), b = file("b.txt", "hi");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    ASSERT_TRUE(archive.addFiles(nullptr, {{"a.bmp", a}, {"b.txt", b}}));
    ASSERT_TRUE(archive.save());
    Bytes expected = cat({archiveHeader(), le(1),
                          section("Default", {entry("A.BMP", "bmp", "BM12"),
                                              entry("B.TXT", "txt", "hi")})});
    EXPECT_EQ(bytesOf(arcPath()), expected);

    QVArchive back;
    ASSERT_TRUE(back.open((dir_ + "\\").c_str(), "arc.dat"));
    EXPECT_EQ(back.path(), arcPath());
    QVArcEntry got;
    ASSERT_TRUE(back.read(nullptr, "a.bmp", got));  // lower case finds the upper-case entry
    EXPECT_EQ(dataOf(got), "BM12");
    EXPECT_EQ(got.extension, "bmp");
    EXPECT_EQ(got.data[got.size], 0);
    ASSERT_TRUE(back.read("DEFAULT", "B.TXT", got));
    EXPECT_EQ(dataOf(got), "hi");
    EXPECT_FALSE(back.read(nullptr, "C.TXT", got));
    EXPECT_FALSE(back.read("Other", "B.TXT", got));

    // A saved archive can be read from at once: the entries know their offsets.
    ASSERT_TRUE(archive.read(nullptr, "B.TXT", got));
    EXPECT_EQ(dataOf(got), "hi");
}

TEST_F(QVArchiveTest, EntryNamesAndExtensions) {
    struct Case {
        const char* file;
        bool added;
        const char* extension;
    };
    const Case cases[] = {
        {"plain.TXT", true, "txt"},   {"five.abcde", true, "abcde"},
        {"six.abcdef", false, ""},    {"noext", false, ""},
        {"trailing.", false, ""},     {"two.dots.Wav", true, "wav"},
    };
    for (const Case& c : cases) {
        QVArchive archive;
        archive.setPath(arcPath().c_str());
        std::string path = file(c.file, "x");
        EXPECT_EQ(archive.addFiles(nullptr, {{"n", path}}), c.added) << c.file;
        QVArcNamedSection* s = archive.findSection("default");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->entries().count("N"), c.added ? 1u : 0u) << c.file;
        if (c.added) {
            EXPECT_EQ(s->entries().at("N")->extension, c.extension) << c.file;
        }
    }
    // The extension is the file name's, never a folder's.
    plat::fs::makeDirectory(dir_ + "/dir.x");
    std::string inDotted = dir_ + "\\dir.x\\file";
    ASSERT_TRUE(plat::fs::writeFileAtomic(inDotted, "x"));
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    EXPECT_FALSE(archive.addFiles(nullptr, {{"f", inDotted}}));
    plat::fs::removeFile(inDotted);
    EXPECT_FALSE(archive.addFiles(nullptr, {{"m", dir_ + "\\missing.txt"}}));
}

TEST_F(QVArchiveTest, AddFilesPassesByTheArchiveAndKeepsTheFirstOfTwoNames) {
    std::string a = file("a.bmp", "1"), w = file("a.wav", "2"), self = file("arc.dat", "old");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    std::vector<QVArchive::Collision> collisions;
    EXPECT_TRUE(archive.addFiles(nullptr,
                                 {{"a", a}, {"", w}, {"ARC", dir_ + "\\ARC.DAT"}, {"A", w}},
                                 &collisions));
    const auto& entries = archive.findSection("Default")->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.at("A")->sourcePath, a);
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].name, "A");
    EXPECT_EQ(collisions[0].keptPath, a);
    EXPECT_EQ(collisions[0].skippedPath, w);
}

TEST_F(QVArchiveTest, SectionsByName) {
    std::string a = file("a.txt", "default"), b = file("b.txt", "extra");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    archive.addFiles(nullptr, {{"a", a}});
    archive.addFiles("Extra", {{"a", b}});
    archive.addFiles("extra", {{"b", b}});  // the same section, whatever the case
    ASSERT_EQ(archive.size(), 2u);
    ASSERT_TRUE(archive.save());
    QVArchive back;
    ASSERT_TRUE(back.open(dir_.c_str(), "arc.dat"));
    QVArcEntry got;
    ASSERT_TRUE(back.read(nullptr, "a", got));
    EXPECT_EQ(dataOf(got), "default");
    ASSERT_TRUE(back.read("EXTRA", "a", got));
    EXPECT_EQ(dataOf(got), "extra");
    EXPECT_FALSE(back.read(nullptr, "b", got));
}

TEST_F(QVArchiveTest, OneSectionIsFoundWhateverItsName) {
    Bytes bytes = cat({archiveHeader(), le(1), section("Pictures", {entry("P", "bmp", "xy")})});
    std::string path = file("arc.dat", std::string(bytes.begin(), bytes.end()));
    QVArchive archive;
    ASSERT_TRUE(archive.open(dir_.c_str(), "arc.dat"));
    QVArcEntry got;
    ASSERT_TRUE(archive.read(nullptr, "p", got));
    EXPECT_EQ(dataOf(got), "xy");
    EXPECT_FALSE(archive.read("Default", "p", got));
}

TEST_F(QVArchiveTest, DamagedArchivesFail) {
    const Bytes one = section("Default", {entry("A", "bmp", "abc")});
    const Bytes header = archiveHeader();
    Bytes wrongVersion = header;
    std::memcpy(&wrongVersion[1], "02.00", 5);
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
    };
    std::vector<Case> cases = {
        {"whole", cat({archiveHeader(), le(1), one}), true},
        {"version 02.00", cat({wrongVersion, le(1), one}), false},
        {"short header", Bytes(header.begin(), header.begin() + 40), false},
        {"data cut", cat({archiveHeader(), le(1), Bytes(one.begin(), one.end() - 1)}), false},
        {"data size past the end",
         cat({archiveHeader(), le(1), section("Default", {cat({counted("A"), counted("bmp"),
                                                              le(1000), text("abc")})})}),
         false},
        {"name length huge",
         cat({archiveHeader(), le(1), section("Default", {cat({le(0xFFFFFFF0), text("A")})})}),
         false},
        {"extension too long",
         cat({archiveHeader(), le(1), section("Default", {entry("A", "abcdef", "x")})}), false},
        {"entry count past the entries",
         cat({archiveHeader(), le(1), le(9801), le(1), le(1), counted("Default"), le(2),
              entry("A", "bmp", "abc")}),
         false},
        {"second section missing", cat({archiveHeader(), le(2), one}), false},
        {"no sections", cat({archiveHeader(), le(0)}), false},
    };
    for (const Case& c : cases) {
        file("arc.dat", std::string(c.bytes.begin(), c.bytes.end()));
        QVArchive archive;
        EXPECT_EQ(archive.open(dir_.c_str(), "arc.dat"), c.ok) << c.what;
    }
    QVArchive archive;
    EXPECT_FALSE(archive.open(dir_.c_str(), "missing.dat"));
}

TEST_F(QVArchiveTest, FailedSaveIsReportedAndKeepsTheOldArchive) {
    std::string a = file("a.txt", "a"), b = file("b.txt", "b");
    file("arc.dat", "old archive");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    ASSERT_TRUE(archive.addFiles(nullptr, {{"a", a}, {"b", b}}));
    plat::fs::removeFile(b);  // gone before the archive is written
    EXPECT_FALSE(archive.save());
    EXPECT_EQ(bytesOf(arcPath()), text("old archive"));
    EXPECT_FALSE(plat::fs::exists(arcPath() + ".part"));

    QVArchive unnamed;
    EXPECT_FALSE(unnamed.save());
}

TEST_F(QVArchiveTest, EntriesNotYetInTheFileAreNotRead) {
    std::string a = file("a.txt", "a");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    archive.addFiles(nullptr, {{"a", a}});
    QVArcEntry got;
    EXPECT_FALSE(archive.read(nullptr, "a", got));
}

TEST(QVArcSection, NamesAreOrderedByCharacterCode) {
    QVArcSection::NameLess less;
    // A half-width katakana (0xB1) orders before a double-byte character
    // (0x8140 and up) by code, though its byte is larger than the lead byte.
    EXPECT_TRUE(less("\xb1", "\x81\x40"));
    EXPECT_FALSE(less("\x81\x40", "\xb1"));
    EXPECT_TRUE(less("A", "B"));
    EXPECT_TRUE(less("A", "AB"));
    EXPECT_FALSE(less("AB", "AB"));
}

TEST_F(QVArchiveTest, EveryTruncationFails) {
    std::string a = file("a.bmp", "BM12"), b = file("b.txt", "hi");
    QVArchive archive;
    archive.setPath(arcPath().c_str());
    archive.addFiles(nullptr, {{"a", a}, {"b", b}});
    ASSERT_TRUE(archive.save());
    const Bytes whole = bytesOf(arcPath());
    for (size_t length = 0; length < whole.size(); ++length) {
        file("cut.dat", std::string(whole.begin(), whole.begin() + length));
        QVArchive back;
        EXPECT_FALSE(back.open(dir_.c_str(), "cut.dat")) << length;
    }
}
