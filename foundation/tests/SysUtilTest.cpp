#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/QVRandPool.h"
#include "foundation/SysUtil.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"

TEST(SysUtil, OsKindAndErrors) {
    EXPECT_EQ(detectOsVersion(), 6);
    EXPECT_EQ(detectOsVersion(), 6);
    EXPECT_EQ(lastErrorText(2), "No such file or directory\n");
    EXPECT_EQ(lastErrorText(123456), "");
    EXPECT_EQ(initCom(), 0);
}

TEST(SysUtil, ResolveHostAddress) {
    uint32_t address = 0;
    EXPECT_EQ(resolveHostAddress("127.0.0.1", &address), "127.0.0.1");
    uint8_t bytes[4];
    std::memcpy(bytes, &address, 4);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(resolveHostAddress("10.0.0.5", nullptr), "10.0.0.5");
    address = 42;
    EXPECT_EQ(resolveHostAddress("", &address), "");
    EXPECT_EQ(resolveHostAddress(nullptr, &address), "");
    EXPECT_EQ(address, 42u);
}

TEST(SysUtil, LocalHostAddressIsKeptAndSeedsThePool) {
    uint32_t cached = 0;
    EXPECT_FALSE(cachedLocalHostAddress(cached));
    uint32_t address = 0;
    const std::string text = getLocalHostAddress(&address);
    if (text.empty()) GTEST_SKIP() << "this machine's name has no IPv4 address";
    EXPECT_EQ(resolveHostAddress(text.c_str(), nullptr), text);
    ASSERT_TRUE(cachedLocalHostAddress(cached));
    EXPECT_EQ(cached, address);
    uint32_t again = 0;
    EXPECT_EQ(getLocalHostAddress(&again), text);
    EXPECT_EQ(again, address);
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    initLocaleAndRandom();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_EQ(theRandPool.remaining(), QVRandPool::kSize);
    // The seed is the time plus the kept address's part.
    const uint32_t seedTime = theRandPool.lastSeed() - QVRandPool::makeSeed(0, address);
    EXPECT_GE(seedTime, before);
    EXPECT_LE(seedTime, after);
    const int r = getRandom();
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 32767);
}

TEST(SysUtil, CreateShortcutWritesALauncherEntry) {
    ScratchDir dir;
    createShortcut("/opt/game/quavel", (dir.path() + "\\Game.lnk").c_str(), "the game", "-opt");
    std::string bytes;
    ASSERT_TRUE(readWholeFile(dir.file("Game.desktop").c_str(), bytes));
    EXPECT_NE(bytes.find("Exec=\"/opt/game/quavel\" \"-opt\"\n"), std::string::npos);
    EXPECT_NE(bytes.find("Comment=the game\n"), std::string::npos);
    createShortcut("/x", nullptr, nullptr, nullptr);  // nothing to write, no crash
}
