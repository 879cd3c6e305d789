#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/sys/File.h"
#include "platform/sys/MemoryFiles.h"
#include "platform/tests/support/ScratchDir.h"

using namespace plat;

namespace {

// Ends the memory folder however a test ends.
struct MemoryFolder {
    explicit MemoryFolder(const std::string& folder) { fs::setMemoryFolder(folder); }
    ~MemoryFolder() { fs::setMemoryFolder(""); }
};

std::string readAll(std::FILE* f) {
    std::string out;
    char buf[7];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

// What a reader can observe of the files under root, in one transcript, so
// that the disk's answers and the memory folder's can be compared whole.
std::vector<std::string> observe(const std::string& root) {
    std::vector<std::string> seen;
    auto note = [&](const std::string& what, auto value) {
        if constexpr (std::is_same_v<decltype(value), bool>)
            seen.push_back(what + ": " + (value ? "yes" : "no"));
        else if constexpr (std::is_integral_v<decltype(value)>)
            seen.push_back(what + ": " + std::to_string(value));
        else
            seen.push_back(what + ": " + std::string(value));
    };
    auto read = [&](const std::string& name) {
        std::string bytes = "<none>";
        fs::readFile(root + name, bytes);
        note("read " + name, bytes);
    };
    auto list = [&](const std::string& name) {
        std::vector<fs::DirEntry> entries;
        std::string text = fs::listDirectory(root + name, entries) ? "" : "<none>";
        for (const fs::DirEntry& e : entries)
            text += e.name + (e.isDirectory ? "/ " : "(" + std::to_string(e.size) + ") ");
        note("list " + name, text);
    };

    note("write a", fs::writeFileAtomic(root + "/Script.TXT", std::string("ab\0c", 4)));
    read("/script.txt");
    read("\\SCRIPT.txt");
    note("size", fs::fileSize(root + "/script.TXT"));
    note("size of none", fs::fileSize(root + "/none"));
    note("is file", fs::isFile(root + "/Script.TXT"));
    note("is folder", fs::isDirectory(root + "/Script.TXT"));
    note("exists none", fs::exists(root + "/none"));
    note("write into missing folder", fs::writeFileAtomic(root + "/none/x", "x"));
    note("open in missing folder", fs::openFile(root + "/none/x", "wb") != nullptr);
    note("make folder in missing", fs::makeDirectory(root + "/none/deeper"));
    note("make folder", fs::makeDirectory(root + "/Data"));
    note("make it again", fs::makeDirectory(root + "/DATA"));
    read("/Data/../Script.TXT");
    note("make over a file", fs::makeDirectory(root + "/Script.TXT"));
    note("folder exists", fs::exists(root + "/data"));
    note("folder is folder", fs::isDirectory(root + "/data"));
    note("write over folder", fs::writeFileAtomic(root + "/Data", "x"));
    if (std::FILE* f = fs::openFile(root + "/Data", "rb")) {
        note("read a folder", readAll(f) + (std::ferror(f) ? " fails" : ""));
        std::fclose(f);
    }

    if (std::FILE* f = fs::openFile(root + "/data/Log.txt", "wb")) {
        std::fputs("one ", f);
        std::fclose(f);
    }
    if (std::FILE* f = fs::openFile(root + "/DATA/log.txt", "ab")) {
        std::fputs("two", f);
        std::fclose(f);
    }
    read("/Data/Log.txt");
    if (std::FILE* f = fs::openFile(root + "/Data/Log.txt", "r+b")) {
        std::fseek(f, 4, SEEK_SET);
        std::fputs("TWO!", f);
        std::fseek(f, -5, SEEK_END);
        note("after seek", readAll(f));
        note("tell", static_cast<long>(std::ftell(f)));
        std::fclose(f);
    }
    read("/Data/Log.txt");
    note("open missing", fs::openFile(root + "/missing", "rb") != nullptr);
    if (std::FILE* f = fs::openFile(root + "/Script.TXT", "rb")) {
        note("write to a read stream", std::fputc('x', f) != EOF && std::fflush(f) == 0);
        std::fclose(f);
    }
    // An open stream keeps what it was opened on; the name sees the new bytes.
    if (std::FILE* f = fs::openFile(root + "/Script.TXT", "rb")) {
        fs::writeFileAtomic(root + "/script.txt", "new");
        note("stream after replace", readAll(f));
        std::fclose(f);
    }
    read("/Script.TXT");
    list("");
    list("/data");
    list("/none");

    note("rename", fs::renameFile(root + "/Data/log.txt", root + "/Moved.txt"));
    note("rename missing", fs::renameFile(root + "/Data/log.txt", root + "/Other.txt"));
    note("rename into missing folder", fs::renameFile(root + "/Moved.txt", root + "/none/x"));
    read("/moved.txt");
    note("remove", fs::removeFile(root + "/MOVED.txt"));
    note("remove again", fs::removeFile(root + "/moved.txt"));
    note("remove tree", fs::removeTree(root + "/data"));
    note("tree gone", fs::exists(root + "/Data"));
    uint64_t device = 0, inode = 0;
    note("identity of none", fs::fileIdentity(root + "/none", device, inode));
    list("");
    return seen;
}

}  // namespace

TEST(SysMemoryFiles, ReadersSeeWhatTheDiskWouldShow) {
    ScratchDir disk;
    const std::vector<std::string> expected = observe(disk.path());
    ScratchDir memory;
    MemoryFolder folder(memory.path() + "/game");
    ASSERT_TRUE(fs::makeDirectory(memory.path() + "/game"));
    EXPECT_EQ(observe(memory.path() + "/game"), expected);
}

TEST(SysMemoryFiles, NothingUnderTheFolderTouchesTheDisk) {
    ScratchDir dir;
    {
        MemoryFolder folder(dir.path());
        ASSERT_TRUE(fs::writeFileAtomic(dir.file("in.ini"), "[a]"));
        ASSERT_TRUE(fs::makeDirectory(dir.file("Music")));
        std::FILE* f = fs::openFile(dir.file("Music/trace.txt"), "ab");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_EQ(fs::toNative(dir.path() + "\\Music\\..\\IN.ini"),
                  fs::toNative(dir.path()) + "/IN.ini");
        // Outside the folder the disk answers as ever.
        ScratchDir outside;
        ASSERT_TRUE(fs::writeFileAtomic(outside.file("x"), "disk"));
        std::string bytes;
        ASSERT_TRUE(fs::readFile(outside.file("X"), bytes));
        EXPECT_EQ(bytes, "disk");
        EXPECT_FALSE(fs::renameFile(outside.file("x"), dir.file("x")));
        EXPECT_FALSE(fs::renameFile(dir.file("in.ini"), outside.file("in.ini")));
    }
    std::vector<fs::DirEntry> entries;
    ASSERT_TRUE(fs::listDirectory(dir.path(), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(SysMemoryFiles, ANameThatOnlyBeginsLikeTheFolderIsOnDisk) {
    ScratchDir dir;
    MemoryFolder folder(dir.file("game"));
    for (const std::string name : {"gamebox", "GAME.txt", "game2"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::writeFileAtomic(dir.file(name), "disk"));
        std::vector<fs::DirEntry> entries;
        ASSERT_TRUE(fs::listDirectory(dir.path(), entries));
        bool onDisk = false;
        for (const fs::DirEntry& e : entries) onDisk = onDisk || e.name == name;
        EXPECT_TRUE(onDisk);
    }
    EXPECT_TRUE(fs::writeFileAtomic(dir.path() + "\\GAME\\in.txt", "memory"));
    EXPECT_TRUE(fs::isFile(dir.file("game/IN.TXT")));
    EXPECT_FALSE(fs::exists(dir.file("gamebox/in.txt")));
}

TEST(SysMemoryFiles, AnotherFolderOrNoneDropsTheFiles) {
    ScratchDir dir;
    MemoryFolder folder(dir.file("a"));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("a/f"), "x"));
    fs::setMemoryFolder(dir.file("b"));
    EXPECT_FALSE(fs::exists(dir.file("a/f")));  // the disk's answer again
    EXPECT_FALSE(fs::exists(dir.file("b/f")));
    EXPECT_TRUE(fs::isDirectory(dir.file("b")));
    fs::setMemoryFolder("");
    EXPECT_FALSE(fs::isDirectory(dir.file("b")));
}

// A folder named with a separator at its end is the folder: the game folder
// and the folders in it, spelled either way, on disk as in memory.
TEST(SysMemoryFiles, AFolderNamedWithASeparatorAtItsEndIsTheFolder) {
    ScratchDir dir;
    MemoryFolder folder(dir.file("game"));
    ASSERT_TRUE(fs::makeDirectory(dir.file("game/Music")));
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("game/Music/a.wav"), "x"));
    for (const std::string name : {"game", "game/Music", "game/Music/a.wav"}) {
        SCOPED_TRACE(name);
        const std::string plain = dir.file(name);
        EXPECT_EQ(fs::toNative(plain + "/"), fs::toNative(plain));
        EXPECT_EQ(fs::toNative(plain + "\\"), fs::toNative(plain));
        EXPECT_EQ(fs::isDirectory(plain + "/"), fs::isDirectory(plain));
        EXPECT_EQ(fs::exists(plain + "/"), fs::exists(plain));
    }
    EXPECT_TRUE(fs::isDirectory(dir.file("game/music/")));
    EXPECT_EQ(fs::toNative(dir.file("game/Music/")), fs::toNative(dir.file("game")) + "/Music");
    std::vector<fs::DirEntry> entries;
    ASSERT_TRUE(fs::listDirectory(dir.file("game/Music/"), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.wav");
    // "\\" between plain names is a separator; the trail byte of 表 is not.
    EXPECT_EQ(fs::toNative(dir.file("game\\Music\\a.wav")), fs::toNative(dir.file("game/Music/a.wav")));
    std::string bytes;
    EXPECT_TRUE(fs::readFile(dir.file("game\\music\\A.WAV"), bytes));
    EXPECT_EQ(bytes, "x");
    ASSERT_TRUE(fs::writeFileAtomic(dir.file("game/表"), "y"));
    EXPECT_TRUE(fs::isFile(dir.file("game\\表")));
    EXPECT_FALSE(fs::isDirectory(dir.file("game/表")));
    EXPECT_EQ(fs::toNative(dir.file("game/表")), fs::toNative(dir.file("game")) + "/" + "\xE8\xA1\xA8");
}
