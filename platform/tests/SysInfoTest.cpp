/*
 * Checks what the platform layer reports about the host: error texts, thread ids, dates, IPv4
 * addresses, user folders and desktop shortcuts. Most expected values are fixed text, so a test
 * first sets what the answer depends on, such as errno, TZ or HOME. TZ and HOME are not put back
 * and stay changed for the rest of the process, so a test that depends on them must set them
 * itself. The address tests need a loopback interface and a "localhost" that resolves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/HostAddress.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/Shortcut.h"
#include "platform/sys/SpecialFolder.h"
#include "platform/sys/SysInfo.h"
#include "platform/sys/Thread.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

using namespace plat;

TEST(SysInfo, ErrorTexts) {
    EXPECT_EQ(systemErrorText(ENOENT), "No such file or directory\n");
    // A code without a text gives an empty string, not the "Unknown error" wording of strerror.
    // The next value, 0xFFFFFFFF, is -1 when taken as a signed int.
    EXPECT_EQ(systemErrorText(999999), "");
    EXPECT_EQ(systemErrorText(0xFFFFFFFFu), "");
    // Nothing may come between this line and the query, as other library calls can change errno.
    errno = EACCES;
    EXPECT_EQ(lastSystemError(), static_cast<uint32_t>(EACCES));
    EXPECT_EQ(systemName().rfind("Linux", 0), 0u);
}

TEST(SysInfo, ThreadIdsDiffer) {
    const uint32_t mine = currentThreadId();
    EXPECT_EQ(currentThreadId(), mine);
    uint32_t other = mine;
    // The join comes before the comparison, so the thread has finished writing "other". It starts
    // out equal to "mine", so the test fails if the thread never sets it.
    std::thread([&] { other = currentThreadId(); }).join();
    EXPECT_NE(other, mine);
}

TEST(SysInfo, CtimeText) {
    // The text is in local time, so the zone is fixed first; tzset makes the C library take up the
    // new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(ctimeText(0), "Thu Jan  1 00:00:00 1970\n");
    EXPECT_EQ(ctimeText(1702811149), "Sun Dec 17 11:05:49 2023\n");
}

TEST(SysHost, NumericAndLocalNames) {
    struct Case {
        const char* host;
        const char* dotted;
    };
    for (const Case& c : {Case{"127.0.0.1", "127.0.0.1"}, Case{"localhost", "127.0.0.1"}, Case{"10.1.2.3", "10.1.2.3"}}) {
        uint32_t address = 0;
        std::string dotted;
        ASSERT_TRUE(resolveIpv4(c.host, address, dotted)) << c.host;
        EXPECT_EQ(dotted, c.dotted);
        unsigned char bytes[4];
        std::memcpy(bytes, &address, 4);
        EXPECT_EQ(plat::format("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]), c.dotted);
    }
    uint32_t address = 7;
    std::string dotted = "keep";
    EXPECT_FALSE(resolveIpv4("", address, dotted));
    // A failed lookup leaves the caller's address as it was.
    EXPECT_EQ(address, 7u);
    EXPECT_FALSE(localHostName().empty());
}

TEST(SysHost, InterfaceAddressesIncludeLoopbackEachOnce) {
    const std::vector<std::string> all = interfaceIpv4Addresses();
    EXPECT_EQ(std::count(all.begin(), all.end(), "127.0.0.1"), 1);
    for (const std::string& a : all) {
        uint32_t address = 0;
        EXPECT_TRUE(parseIpv4(a, address)) << a;
        // An address reported twice, for example by two interfaces, would count 2 here.
        EXPECT_EQ(std::count(all.begin(), all.end(), a), 1) << a;
    }
}

TEST(SysSpecialFolder, XdgFolders) {
    ScratchDir home;
    const std::string nativeHome = text::toUtf8(home.path());
    setenv("HOME", nativeHome.c_str(), 1);
    // Values from the user's session would take the place of the defaults under HOME that are
    // checked below.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    std::string path;
    ASSERT_TRUE(specialFolder(FolderKind::Desktop, path));
    EXPECT_EQ(path, home.path() + "/Desktop");
    ASSERT_TRUE(specialFolder(FolderKind::AppData, path));
    EXPECT_EQ(path, home.path() + "/.local/share");
    ASSERT_TRUE(specialFolder(FolderKind::Programs, path));
    EXPECT_EQ(path, home.path() + "/.local/share/applications");
    ASSERT_TRUE(fs::makeDirectory(home.file(".config")));
    // Written after the first lookups, so the next call shows that the file is read again and no
    // earlier answer is kept. "$HOME" is expanded, an absolute path is taken as it stands and the
    // comment line is skipped.
    ASSERT_TRUE(fs::writeFileAtomic(home.file(".config/user-dirs.dirs"),
                                    "# comment\nXDG_DESKTOP_DIR=\"$HOME/\xE3\x83\x87\"\nXDG_DOCUMENTS_DIR=\"/abs/docs\"\n"));
    ASSERT_TRUE(specialFolder(FolderKind::Desktop, path));
    EXPECT_EQ(path, home.path() + "/デ");  // UTF-8 on disk, cp932 here
    ASSERT_TRUE(specialFolder(FolderKind::Documents, path));
    EXPECT_EQ(path, "/abs/docs");
    // A relative path is not valid in this variable, so the default under HOME applies again.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ASSERT_TRUE(specialFolder(FolderKind::AppData, path));
    EXPECT_EQ(path, home.path() + "/.local/share");
    unsetenv("XDG_DATA_HOME");
}

TEST(SysShortcut, FileNames) {
    // The ".lnk" ending is replaced in any case, and a name that already ends in ".desktop" does
    // not get a second ending.
    EXPECT_EQ(shortcutFile("a\\Game.LNK"), "a\\Game.desktop");
    EXPECT_EQ(shortcutFile("Game"), "Game.desktop");
    EXPECT_EQ(shortcutFile("Game.desktop"), "Game.desktop");
}

TEST(SysShortcut, EntryQuotesEverything) {
    // The line break in the comment becomes a space, or "b" would start a line of its own in the
    // entry. Arguments are split at spaces outside quotes and each is quoted again; "%" is doubled
    // because a single one starts a field code in Exec.
    const std::string text = shortcutText("/opt/game/quavel", "a\nb", "-opt \"two words\" 100%", "ゲーム");
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nName=\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\nComment=a b\n"
              "Exec=\"/opt/game/quavel\" \"-opt\" \"two words\" \"100%%\"\n");
    // Characters a launcher would otherwise expand are escaped.
    const std::string odd = shortcutText("/x/$HOME`a`\"q\\", "", "", "n");
    // Two layers of escaping add up: "$" becomes "\$" inside the quotes, then the entry's own rule
    // doubles the backslash to give "\\$". A single backslash ends up as four.
    EXPECT_NE(odd.find("Exec=\"/x/\\\\$HOME\\\\`a\\\\`\\\\\"q\\\\\\\\\"\n"), std::string::npos) << odd;
    // An empty comment drops the whole line instead of leaving an empty value.
    EXPECT_EQ(odd.find("Comment="), std::string::npos);
}

TEST(SysShortcut, WritesAnExecutableEntry) {
    ScratchDir dir;
    ASSERT_TRUE(writeShortcut("/opt/game/quavel", dir.path() + "\\Play.lnk", "play", ""));
    std::string bytes;
    ASSERT_TRUE(fs::readFile(dir.file("Play.desktop"), bytes));
    // The entry's name comes from the file name without its ending.
    EXPECT_NE(bytes.find("Name=Play\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(fs::toNative(dir.file("Play.desktop")).c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    // A missing folder is a failure; it is not created.
    EXPECT_FALSE(writeShortcut("/x", dir.file("missing/Play.lnk"), "", ""));
}
