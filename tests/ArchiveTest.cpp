// quavel -ar on game folders written by the tests.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/QVArcEntry.h"
#include "foundation/QVArchive.h"
#include "support/GameFolder.h"

namespace {

std::string entryText(const std::string& folder, const char* archive, const char* name) {
    QVArchive ar;
    if (!ar.open(folder.c_str(), archive)) return "<no archive>";
    QVArcEntry entry;
    if (!ar.read(nullptr, name, entry)) return "<no entry>";
    return std::string(reinterpret_cast<const char*>(entry.data.get()), entry.size);
}

TEST(Archive, PacksTheProgramFolderUnderTheDefaultName) {
    GameFolder game;
    game.write("bg.bmp", "picture bytes");
    game.write("qvs_msg.dat", "game bytes");
    const RunResult r = game.run("-ar");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(game.exists("game_arlog.txt"));
    EXPECT_EQ(entryText(game.path(), "qvs_arc.dat", "BG"), "picture bytes");
    EXPECT_EQ(entryText(game.path(), "qvs_arc.dat", "QVS_MSG"), "game bytes");
}

TEST(Archive, ValueNamesTheArchiveAndFileOptionTheFolder) {
    GameFolder game;
    std::filesystem::create_directories(game.file("data/sub"));
    game.write("data/sub/card.bmp", "card");
    game.write("outside.bmp", "outside");
    const RunResult r = game.run("-ar pack.dat -f '" + game.file("data") + "'");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_FALSE(game.exists("qvs_arc.dat"));
    EXPECT_EQ(entryText(game.file("data"), "pack.dat", "CARD"), "card");
    EXPECT_EQ(entryText(game.file("data"), "pack.dat", "OUTSIDE"), "<no entry>");
}

// A file is copied into the archive a piece at a time: packing a 64 MiB file
// (sparse, so the test writes little) takes the program little more memory
// than packing a small one.
TEST(Archive, ALargeFileIsPackedInBoundedMemory) {
    // The largest resident size of any program run so far, in KiB.
    auto largest = [] {
        rusage usage{};
        EXPECT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
        return usage.ru_maxrss;
    };
    GameFolder game;
    game.write("bg.bmp", "picture bytes");
    ASSERT_EQ(game.run("-ar").status, 0);
    const long small = largest();
    constexpr uintmax_t kSize = uintmax_t{64} << 20;
    game.write("big.dat", "");
    std::filesystem::resize_file(game.file("big.dat"), kSize);
    const RunResult r = game.run("-ar");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_LT(largest(), small + 16 * 1024) << "KiB; " << small << " KiB for the small folder";
    QVArchive ar;
    ASSERT_TRUE(ar.open(game.path().c_str(), "qvs_arc.dat"));
    const auto& entries = ar.findSection("Default")->entries();
    ASSERT_EQ(entries.count("BIG"), 1u);
    EXPECT_EQ(entries.at("BIG")->size, kSize);
    EXPECT_EQ(entryText(game.path(), "qvs_arc.dat", "BG"), "picture bytes");
}

// A folder that is not there is named on standard error beside the box's text.
TEST(Archive, AFolderThatIsNotThereIsNamed) {
    GameFolder game;
    const RunResult r = game.run("-ar -f '" + game.file("none") + "'");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find("no folder " + game.file("none") + " to pack"), std::string::npos)
        << r.errors;
}

TEST(Archive, EmptyFolderFailsWithItsMessage) {
    GameFolder game;
    std::filesystem::create_directories(game.file("empty"));
    const RunResult r = game.run("-ar -f '" + game.file("empty") + "'");
    EXPECT_NE(r.status, 0);
    // The message box's text, on standard error in UTF-8.
    const std::u8string says = u8"ファイルが１つもありません";
    EXPECT_NE(r.errors.find(reinterpret_cast<const char*>(says.c_str())), std::string::npos)
        << r.errors;
    EXPECT_FALSE(game.exists("empty/qvs_arc.dat"));
}

}  // namespace

namespace {

// The program's own folder ends with a separator, and so may a folder given
// with -f: the archive path is joined once, so a second run recognises the
// first run's archive and log and packs neither.
TEST(Archive, RunningTwiceNeverPacksTheEarlierArchiveOrLog) {
    const struct {
        const char* name;
        const char* arguments;
        const char* folder;  // relative to the game folder
    } cases[] = {
        {"program folder", "-ar", ""},
        {"folder with a trailing separator", "-ar -f data/", "data"},
        {"folder without one", "-ar -f data", "data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolder game;
        std::filesystem::create_directories(game.file("data"));
        const std::string folder = *c.folder ? game.file(c.folder) : game.path();
        game.write(std::string(*c.folder ? "data/" : "") + "bg.bmp", "picture bytes");
        for (int run = 0; run < 2; ++run) {
            const RunResult r = game.run(c.arguments);
            ASSERT_EQ(r.status, 0) << r.errors;
        }
        EXPECT_EQ(entryText(folder, "qvs_arc.dat", "BG"), "picture bytes");
        EXPECT_EQ(entryText(folder, "qvs_arc.dat", "QVS_ARC"), "<no entry>");
        EXPECT_EQ(entryText(folder, "qvs_arc.dat", "GAME_ARLOG"), "<no entry>");
        // Paths as the platform writes them: one "/" between folder and name.
        const std::string log = game.read(std::string(*c.folder ? "data/" : "") + "game_arlog.txt");
        const std::string given = *c.folder ? "data" : game.path();
        EXPECT_EQ(log.rfind("archive=" + given + "/qvs_arc.dat\n", 0), 0u) << log;
        EXPECT_EQ(log.find("//"), std::string::npos) << log;
        EXPECT_EQ(log.find('\\'), std::string::npos) << log;
    }
}

}  // namespace
