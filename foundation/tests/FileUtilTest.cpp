#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"

namespace {

std::vector<std::string> seconds(const std::vector<QVStrPair>& found) {
    std::vector<std::string> out;
    for (const QVStrPair& p : found) out.push_back(p.second);
    std::sort(out.begin(), out.end());
    return out;
}

// root/a.wav, root/b.txt, root/Sub/c.wav, root/Sub/Deep/d.wav
class FindFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::fs::makeDirectory(dir.file("Sub")));
        ASSERT_TRUE(plat::fs::makeDirectory(dir.file("Sub/Deep")));
        for (const char* f : {"a.wav", "b.txt", "Sub/c.wav", "Sub/Deep/d.wav"})
            ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file(f), "x"));
    }
    std::string root() const { return dir.path(); }
    ScratchDir dir;
};

}  // namespace

TEST_F(FindFilesTest, TrailingSeparatorGivesOneSeparator) {
    std::vector<QVStrPair> found;
    ASSERT_TRUE(findFiles((root() + "\\").c_str(), "*.txt", found, false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], QVStrPair("b.txt", root() + "\\b.txt"));
    found.clear();
    ASSERT_TRUE(findFiles((root() + "\\\\").c_str(), "*.txt", found, false));
    EXPECT_EQ(found[0].second, root() + "\\b.txt");
}

TEST_F(FindFilesTest, OnlyMatchingFoldersAreEntered) {
    std::vector<QVStrPair> found;
    ASSERT_TRUE(findFiles(root().c_str(), "*.*", found, false));
    EXPECT_EQ(seconds(found), (std::vector<std::string>{root() + "\\Sub\\Deep\\d.wav", root() + "\\Sub\\c.wav",
                                                        root() + "\\a.wav", root() + "\\b.txt"}));
    found.clear();
    ASSERT_TRUE(findFiles(root().c_str(), "*.wav", found, false));
    EXPECT_EQ(seconds(found), std::vector<std::string>{root() + "\\a.wav"});
}

TEST_F(FindFilesTest, FoldersOfTheFirstLevelOnly) {
    std::vector<QVStrPair> found;
    ASSERT_TRUE(findFiles(root().c_str(), "*", found, true));
    const std::vector<std::string> paths = seconds(found);
    EXPECT_NE(std::find(paths.begin(), paths.end(), root() + "\\Sub\\"), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), root() + "\\Sub\\Deep\\"), paths.end());
    EXPECT_EQ(paths.size(), 5u);
}

TEST_F(FindFilesTest, ResultCountsEarlierEntriesAndFailureKeepsThem) {
    std::vector<QVStrPair> found{QVStrPair("old", "old")};
    EXPECT_TRUE(findFiles(root().c_str(), "*.none", found, false));
    EXPECT_EQ(found.size(), 1u);
    std::vector<QVStrPair> none;
    EXPECT_FALSE(findFiles(root().c_str(), "*.none", none, false));
    EXPECT_FALSE(findFiles(dir.file("missing").c_str(), "*.*", found, false));
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(FindFilesTest, LinkCyclesEndTheWalk) {
    ASSERT_TRUE(plat::fs::makeLink(root(), dir.file("Sub/Deep/up")));
    ASSERT_TRUE(plat::fs::makeLink(dir.file("Sub"), dir.file("Sub/again")));
    std::vector<QVStrPair> found;
    ASSERT_TRUE(findFiles(root().c_str(), "*.*", found, false));
    const std::vector<std::string> paths = seconds(found);
    // Every real file once; folders reached again are not entered.
    for (const char* name : {"a.wav", "b.txt", "c.wav", "d.wav"})
        EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](const QVStrPair& p) { return p.first == name; }),
                  1)
            << name;
    EXPECT_EQ(paths.size(), 4u);
}

TEST(FileUtil, MatchesPattern) {
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"*.*", "noext", true}, {"*.wav", "A.WAV", true},   {"*.wav", "a.wave", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},   {"*", "", true},            {"data.*", "data", true},   {"*a*b*", "xaxxbx", true},
        {"*a*b", "ab_", false}, {"表*", "表ソ.txt", true}, {"?.txt", "表.txt", true},  {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

TEST(FileUtil, ReadWholeFileStopsAtZero) {
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("z.bin"), std::string("ab\0cd", 5)));
    std::string out = "old";
    ASSERT_TRUE(readWholeFile(dir.file("z.bin").c_str(), out));
    EXPECT_EQ(out, "ab");
    out = "old";
    EXPECT_FALSE(readWholeFile(dir.file("missing").c_str(), out));
    EXPECT_EQ(out, "old");
    EXPECT_FALSE(readWholeFile(nullptr, out));
}

TEST(FileUtil, FileExistsAddsSizesAndTracesTheFirstMissing) {
    ScratchDir dir;
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("ten.bin"), std::string(10, 'x')));
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("five.bin"), std::string(5, 'x')));
    const std::string log = dir.file("trace.log");
    ASSERT_TRUE(QVTraceManager::instance().open(log.c_str(), nullptr, 10));
    uint32_t total = 99;
    EXPECT_FALSE(fileExists({dir.file("ten.bin"), dir.file("gone1"), dir.file("gone2")}, total));
    EXPECT_EQ(total, 10u);
    EXPECT_TRUE(fileExists({dir.file("ten.bin"), dir.file("FIVE.bin"), dir.path()}, total));
    EXPECT_EQ(total, 15u);
    EXPECT_TRUE(fileExists({}, total));
    EXPECT_EQ(total, 0u);
    QVTraceManager::instance().close();
    std::string text;
    ASSERT_TRUE(plat::fs::readFile(log, text));
    EXPECT_NE(text.find("failed. path= " + dir.file("gone1") + "\n"), std::string::npos);
    EXPECT_EQ(text.find("gone2"), std::string::npos);
}

TEST(FileUtil, Folders) {
    const std::string module = getModuleDirectory();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.back(), '/');
    EXPECT_TRUE(plat::fs::isFile(module + "foundation_FileUtilTest"));
    EXPECT_EQ(getWindowsDirectory(), "");
    std::string desktop, other = "x";
    ASSERT_TRUE(getSpecialFolder(nullptr, kFolderDesktop, desktop));
    EXPECT_FALSE(desktop.empty());
    ASSERT_TRUE(getSpecialFolder(nullptr, 9, other));
    EXPECT_EQ(other, desktop);
    // No such folder here: false and an empty path, never true with nothing.
    other = "x";
    EXPECT_FALSE(getSpecialFolder(nullptr, kFolderControls, other));
    EXPECT_EQ(other, "");
    EXPECT_FALSE(getSpecialFolder(nullptr, kFolderCommonDesktop, other));
}
