/*
 * Drives the file functions and the piecewise atomic writer against real folders on disk. Nearly
 * every test builds its own scratch folder, fills it mostly through writeFileAtomic, then reads
 * bytes back or lists the folder, so a forgotten temporary shows up as an extra name. Paths go in
 * as cp932 text with either slash. Where a check must see the disk itself, it goes round the layer
 * with access, fopen or readlink on native names.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sys/AtomicFileWriter.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/text/Cp932.h"

using namespace plat;

namespace {

// A failed read is recorded with the path but does not stop the caller, which goes on with
// whatever bytes came back. ASSERT_TRUE is no choice here, as it cannot be used in a function that
// returns a value.
std::string read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(fs::readFile(path, bytes)) << path;
    return bytes;
}

// Keeps the order listDirectory gives and does not sort, so a comparison with a written-out list
// checks the listing's order as well as its names.
std::vector<std::string> names(const std::string& dir) {
    std::vector<fs::DirEntry> entries;
    EXPECT_TRUE(fs::listDirectory(dir, entries));
    std::vector<std::string> out;
    for (const fs::DirEntry& e : entries) out.push_back(e.name);
    return out;
}

}  // namespace

TEST(SysFile, BackslashesAndCaseInsensitiveLookup) {
    ScratchDir dir;
    ASSERT_TRUE(fs::makeDirectory(dir.file("Data")));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("Data/Script.TXT"), "hello"));
    // Four spellings of one file: backslashes, all lower case, forward slashes with upper case,
    // and a doubled plus a trailing separator.
    const std::string cases[] = {
        dir.path() + "\\Data\\Script.TXT",
        dir.path() + "\\data\\script.txt",
        dir.path() + "/DATA/SCRIPT.txt",
        dir.path() + "\\data\\\\script.txt\\",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(fs::isFile(path));
        EXPECT_EQ(fs::fileSize(path), 5);
        EXPECT_EQ(read(path), "hello");
        // The native path takes its spelling from the disk, not from the request:
        // "\data\\script.txt\" comes back as "/Data/Script.TXT", with the extra separators gone.
        EXPECT_EQ(fs::toNative(path), text::toUtf8(dir.path()) + "/Data/Script.TXT");
    }
    EXPECT_TRUE(fs::isDirectory(dir.path() + "\\DATA"));
    EXPECT_FALSE(fs::isFile(dir.path() + "\\DATA"));
    EXPECT_FALSE(fs::exists(dir.file("data/other.txt")));
    // Size -1 tells a missing file from an empty one, whose size is 0.
    EXPECT_EQ(fs::fileSize(dir.file("missing")), -1);
    // A new file in an existing folder spelled differently lands in that folder.
    std::FILE* f = fs::openFile(dir.path() + "\\DATA\\New.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // Had openFile made a second folder "DATA", New.txt would be missing from this listing of
    // "Data".
    EXPECT_EQ(names(dir.file("Data")), (std::vector<std::string>{"New.txt", "Script.TXT"}));
}

TEST(SysFile, Cp932NamesAreUtf8OnDisk) {
    ScratchDir dir;
    // "表" and "ソ" carry the byte of "\" as their trail; they must stay whole.
    const std::string name = "表ソ.txt";
    ASSERT_TRUE(fs::writeFileAtomic(dir.path() + "\\" + name, "x"));
    // Asks the system directly with the UTF-8 bytes of the two characters. A check through fs::
    // alone would still pass if writing and listing made the same conversion mistake.
    EXPECT_EQ(access((text::toUtf8(dir.path()) + "/\xE8\xA1\xA8\xE3\x82\xBD.txt").c_str(), F_OK), 0);
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{name});
    EXPECT_EQ(fs::fromNative("\xE8\xA1\xA8"), "表");
    // The ASCII ending is found without regard to case.
    EXPECT_TRUE(fs::exists(dir.path() + "/表ソ.TXT"));
}

// A name on disk that is not UTF-8 of cp932's characters is the game's own
// bytes: listed as they stand, and opened again by them. "曲の一" in
// Shift_JIS holds the UTF-8 pairs C8 82 and CC 88, which cp932 lacks.
TEST(SysFile, ShiftJisNamesOnDiskAreListedAndOpenedByTheirBytes) {
    ScratchDir dir;
    // The files are made with plain fopen on this prefix, because the layer's own writer would
    // turn the names into UTF-8 and the raw byte names would never reach the disk.
    const std::string native = text::toUtf8(dir.path()) + "/";
    struct Case {
        std::string disk;  // the bytes on disk
        std::string name;  // the name as listed (cp932)
    } cases[] = {
        {"\x8B\xC8\x82\xCC\x88\xEA.mid", "曲の一.mid"},
        {"\x83\x65\x81\x5B\x83\x7D.mid", "テーマ.mid"},
        {"\xE6\xAD\x8C.mid", "歌.mid"},               // UTF-8
        {"caf\xC3\xA9.mid", "caf\xC3\xA9.mid"},      // UTF-8 of a letter cp932 lacks
    };
    for (const Case& c : cases) {
        std::FILE* f = std::fopen((native + c.disk).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Each file holds its own disk name, so reading it back by the listed name proves that the
        // right file was opened.
        std::fputs(c.disk.c_str(), f);
        std::fclose(f);
    }
    std::vector<std::string> listed = names(dir.path());
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.name);
    // Both sides are sorted, so only the set of names counts here and not the order of mixed
    // encodings.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (const Case& c : cases) {
        EXPECT_EQ(fs::fromNative(native + c.disk), dir.path() + "/" + c.name);
        EXPECT_EQ(read(dir.path() + "\\" + c.name), c.disk) << c.name;
    }
}

TEST(SysFile, AtomicWriteReplacesOrKeepsTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.file("save.dat");
    ASSERT_TRUE(fs::writeFileAtomic(path, "old"));
    // The length 4 is needed: built from the literal alone, the string would end at the zero byte
    // and hold just "n".
    ASSERT_TRUE(fs::writeFileAtomic(path, std::string("n\0ew", 4)));
    EXPECT_EQ(read(path), std::string("n\0ew", 4));
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"save.dat"});  // no temporary left
    // A target whose folder is missing fails and leaves nothing behind.
    EXPECT_FALSE(fs::writeFileAtomic(dir.file("none/save.dat"), "x"));
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"save.dat"});
    EXPECT_FALSE(fs::writeFileAtomic("", "x"));
}

// A write killed in the middle leaves its temporary file; the next write of
// the same file clears such leftovers, and only files named as ours are.
TEST(SysFile, AtomicWriteClearsTheTemporariesAnEarlierKilledWriteLeft) {
    ScratchDir dir;
    // Each name misses the pattern of save.dat's temporaries, ".tmp" and six letters or digits, in
    // one way: five characters, seven, a "-" among the six, another target, or no ".tmp" at all.
    const std::string kept[] = {"save.dat.tmpAb12C", "save.dat.tmpAb12Cd7", "save.dat.tmp-b12Cd",
                                "other.dat.tmpAb12Cd", "save.dat.part"};
    for (const std::string& name : kept) ASSERT_TRUE(fs::writeFileAtomic(dir.file(name), "k"));
    // These two fit the pattern. Writing them does not clear them, as a write only clears
    // leftovers of its own target, so they last until save.dat itself is written below.
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("save.dat.tmpAb12Cd"), "stale"));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("save.dat.tmp000000"), "stale"));
    // "FOLDER" is six letters, so the name fits the pattern and only being a folder keeps this
    // entry.
    ASSERT_TRUE(fs::makeDirectory(dir.file("save.dat.tmpFOLDER")));  // not a file of ours
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("save.dat"), "new"));
    std::vector<std::string> want(std::begin(kept), std::end(kept));
    want.push_back("save.dat");
    want.push_back("save.dat.tmpFOLDER");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names(dir.path()), want);
    EXPECT_EQ(read(dir.file("save.dat")), "new");
}

// The error text gives the step that failed and then the system's reason. It is read straight
// after each failing call, before another call can change it.
TEST(SysFile, AFailedWriteSaysWhy) {
    ScratchDir dir;
    EXPECT_FALSE(fs::writeFileAtomic(dir.file("none/save.dat"), "x"));
    EXPECT_EQ(fs::lastError(), "cannot make a file beside it: No such file or directory");
    ASSERT_TRUE(fs::makeDirectory(dir.file("taken")));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("taken/x"), "x"));
    // The temporary can be made beside "taken", so this write gets as far as the replacement and
    // fails there, because a file cannot be renamed over a folder.
    EXPECT_FALSE(fs::writeFileAtomic(dir.file("taken"), "x"));
    EXPECT_EQ(fs::lastError(), "replace: Is a directory");
    // The late failure must still remove the temporary, or it would be listed next to "taken".
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(fs::openFile(dir.file("none/x"), "rb"), nullptr);
    EXPECT_EQ(fs::lastError(), "open: No such file or directory");
}

TEST(SysFile, AFileWrittenInPiecesReplacesItsTargetOnlyWhenCommitted) {
    ScratchDir dir;
    const std::string path = dir.file("game.dat");
    ASSERT_TRUE(fs::writeFileAtomic(path, "old"));
    {
        // Given up half-way: the target keeps its bytes and no temporary stays.
        fs::AtomicFileWriter file(path);
        ASSERT_TRUE(file.ok());
        // No commit follows, so the end of the scope gives the write up. The checks below rely on
        // the destructor having run.
        EXPECT_TRUE(file.write("new "));
    }
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"game.dat"});
    {
        fs::AtomicFileWriter file(path);
        // An empty piece counts as a success and adds nothing; the chain would stop at it if it
        // returned false.
        EXPECT_TRUE(file.write("new ") && file.write("") && file.write("bytes"));
        EXPECT_EQ(read(path), "old");  // not before the commit
        EXPECT_TRUE(file.commit());
        // A commit uses the writer up: later writes and commits fail, and "more" never reaches the
        // file.
        EXPECT_FALSE(file.ok());
        EXPECT_FALSE(file.write("more"));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(read(path), "new bytes");
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"game.dat"});
    // A constructor returns nothing, so a temporary that could not be made shows in ok(), and the
    // calls after it just fail.
    fs::AtomicFileWriter nowhere(dir.file("none/game.dat"));
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
}

TEST(SysFile, ListingIsSortedWithSizes) {
    ScratchDir dir;
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("b.txt"), "12345"));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("a.txt"), ""));
    ASSERT_TRUE(fs::makeDirectory(dir.file("c")));
    EXPECT_TRUE(fs::makeDirectory(dir.file("C")));  // exists already, found without regard to case
    std::vector<fs::DirEntry> entries;
    ASSERT_TRUE(fs::listDirectory(dir.path(), entries));
    // Three and not four: the second makeDirectory found "c" under the name "C" and made nothing.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[1].size, 5);
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "c");
    EXPECT_TRUE(entries[2].isDirectory);
    for (const fs::DirEntry& e : entries) EXPECT_FALSE(e.isLink) << e.name;
    ASSERT_TRUE(fs::makeLink(dir.file("c"), dir.file("d")));
    ASSERT_TRUE(fs::listDirectory(dir.path(), entries));
    // The vector still held three entries, so four and not seven shows that a listing replaces the
    // old contents.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[3].isLink);
    EXPECT_TRUE(entries[3].isDirectory);  // where it leads
    EXPECT_FALSE(fs::listDirectory(dir.file("missing"), entries));
    // A listing that fails leaves the caller's entries as they were.
    EXPECT_EQ(entries.size(), 4u);
}

TEST(SysFile, RenameRemoveAndIdentity) {
    ScratchDir dir;
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("a"), "1"));
    EXPECT_TRUE(fs::renameFile(dir.path() + "\\A", dir.file("b")));
    EXPECT_FALSE(fs::exists(dir.file("a")));
    uint64_t dev1 = 0, ino1 = 0, dev2 = 0, ino2 = 0;
    ASSERT_TRUE(fs::makeLink(dir.file("b"), dir.file("link")));
    // Device and inode together identify a file. The link has an inode of its own, so equal pairs
    // mean that fileIdentity follows links.
    ASSERT_TRUE(fs::fileIdentity(dir.file("b"), dev1, ino1));
    ASSERT_TRUE(fs::fileIdentity(dir.file("link"), dev2, ino2));
    EXPECT_EQ(dev1, dev2);
    EXPECT_EQ(ino1, ino2);
    EXPECT_TRUE(fs::removeFile(dir.file("B")));
    // The file is gone by now, and removing a missing file counts as a failure.
    EXPECT_FALSE(fs::removeFile(dir.file("b")));
    EXPECT_FALSE(fs::fileIdentity(dir.file("b"), dev1, ino1));
}

TEST(SysFile, RemoveTreeDoesNotFollowLinks) {
    ScratchDir outside, dir;
    ASSERT_TRUE(fs::writeFileAtomic(outside.file("keep.txt"), "k"));
    ASSERT_TRUE(fs::makeDirectory(dir.file("sub")));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("sub/x"), "x"));
    // The link sits inside the tree to be removed. Following it would delete keep.txt, while
    // removing the link itself leaves the other folder whole.
    ASSERT_TRUE(fs::makeLink(outside.path(), dir.file("sub/out")));
    const std::string victim = dir.file("sub");
    EXPECT_TRUE(fs::removeTree(victim));
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(outside.file("keep.txt")));
}

TEST(SysFile, ModuleAndTempFolders) {
    char exe[4096] = {};
    // readlink writes no terminating zero. Reading one byte less than the zeroed buffer holds
    // keeps the last byte as the end of the string.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string expected(exe);
    EXPECT_EQ(fs::modulePath(), fs::fromNative(expected));
    // Cuts at the last slash, so "/a/b/prog" gives "/a/b" with no slash at the end.
    expected.resize(expected.rfind('/'));
    // Asked again, the same: the first answer is kept.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(fs::moduleFolder(), fs::fromNative(expected));
    const std::string tmp = fs::makeTempDirectory("qvx");
    ASSERT_FALSE(tmp.empty());
    // rfind from position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(tmp.rfind(fs::tempFolder() + "/qvx", 0), 0u);
    EXPECT_TRUE(fs::isDirectory(tmp));
    EXPECT_TRUE(fs::removeTree(tmp));
}
