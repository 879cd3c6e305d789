// Writes that fail are told, and the old file stays: the real program on a
// disk that is full or read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"
#include "support/SmallDisk.h"

namespace {

class FailedWrite : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = smalldisk::unavailable();
        if (!why.empty()) QV_SKIP_OR_FAIL(why);
    }
    bool says(const RunResult& r, const std::string& text) const {
        return r.errors.find(text) != std::string::npos;
    }

    GameFolder game;
    const std::string disk = game.path() + "/disk";
};

TEST_F(FailedWrite, AnArchiveThatCannotBeWrittenSaysWhyAndKeepsTheOldOne) {
    const struct {
        const char* what;
        smalldisk::Disk disk;
        const char* reason;
    } cases[] = {
        {"read-only folder", {0, true}, "(open: Read-only file system)"},
        {"full disk", {64 * 1024, false}, "No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.write("qvs_arc.dat", "the old archive");
        game.write("big.dat", std::string(1 << 20, 'b'));  // more than the room left
        const RunResult r = smalldisk::run(game, "-ar", c.disk);
        EXPECT_EQ(r.status, 1) << r.errors;
        EXPECT_TRUE(says(r, "failed archive write. path=" + disk + "/qvs_arc.dat (")) << r.errors;
        EXPECT_TRUE(says(r, c.reason)) << r.errors;
        EXPECT_EQ(game.read("qvs_arc.dat"), "the old archive");
        EXPECT_FALSE(game.exists("qvs_arc.dat.part"));
    }
}

TEST_F(FailedWrite, AGameFileThatCannotBeWrittenIsNamedWithTheReason) {
    game.write("quavel.ini", "[Definition]\nAPName=t\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
    game.write("qvs_msg.dat", "the old game file");
    const RunResult r = smalldisk::run(game, "-gen", {0, true});
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_TRUE(says(r, "gamefile generate error.")) << r.errors;
    EXPECT_TRUE(says(r, "cannot write " + disk +
                            "/qvs_msg.dat: cannot make a file beside it: Read-only file system"))
        << r.errors;
    EXPECT_EQ(game.read("qvs_msg.dat"), "the old game file");
}

TEST_F(FailedWrite, ATraceLogThatCannotBeOpenedIsSaid) {
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    game.write("trace.txt", "");
    const RunResult r = smalldisk::run(game, "", {0, true});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(says(r, "trace log not opened: " + disk +
                            "/trace.txt (open: Read-only file system)"))
        << r.errors;
}

// With no room left a save fails: the script learns it from $LastErrNo, the
// trace says why, and when the log itself has no room, its lines go to
// standard error. The save file keeps the slot saved before.
TEST_F(FailedWrite, ASaveOnAFullDiskIsToldAndKeepsTheOldSlot) {
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    game.write("qvs_msg.txt",
               "@VAR VarMode=DefStrage,$s=old\n"
               "@VAR VarMode=Def,$LastErrNo=0\n"
               "@SYS SystemID=SAVE,SystemData1=1\n"
               "@VAR VarMode=DefStrage,$err=$LastErrNo\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    ASSERT_EQ(game.run("").status, 0);
    ASSERT_EQ(savedSlot1(game.path(), {"$s"})["$s"], "old");

    game.write("qvs_msg.txt",
               "@VAR VarMode=DefStrage,$s=new\n"
               "@VAR VarMode=Def,$LastErrNo=0\n"
               "@SYS SystemID=SAVE,SystemData1=1\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    // A log that fills its last page: the next line needs room there is not.
    game.write("trace.txt", std::string(4096, '.'));
    const RunResult r = smalldisk::run(game, "", {0, false});
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(says(r, "failed save file write. path=" + disk +
                            "/qvs_usr.dat (write: No space left on device)"))
        << r.errors;
    EXPECT_TRUE(says(r, "failed save. no=1")) << r.errors;
    EXPECT_EQ(savedSlot1(game.path(), {"$s"})["$s"], "old");
    for (const auto& e : std::filesystem::directory_iterator(game.path()))
        EXPECT_NE(e.path().filename().string().rfind("qvs_usr.dat.tmp", 0), 0u) << e.path();
}

}  // namespace
