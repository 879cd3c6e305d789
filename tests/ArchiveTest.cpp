// quavel -ar on game folders written by the tests.
#include <gtest/gtest.h>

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
