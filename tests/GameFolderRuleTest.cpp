// Every file a game names stays in its folder: libraries, data sources,
// saved trees and the trace log named by a game that tries to reach beside
// its folder are refused, and the real program writes nothing there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program in a scratch game folder and points it at a sibling folder in three ways:
// through "..", by absolute path and through a symbolic link. The fixture fills both folders and
// keeps the spellings as shared strings; the tests put them into a script or a Trace setting,
// compile with -gen, then play. Refusals are read from the trace log, or from standard error where
// the log itself is refused.
const fs::path kBuilt = fs::path(QV_QUAVEL_PATH).parent_path();

class GameFolderRule : public ::testing::Test {
protected:
    // The sibling folder gets real libraries and data, so a refusal cannot come from a missing
    // file. It is emptied first because copy_file throws when its target exists.
    void SetUp() override {
        fs::remove_all(beside);
        fs::create_directories(beside);
        fs::copy_file(kBuilt / "qvp_xmlnode.so", game.file("qvp_xmlnode.so"));
        fs::copy_file(kBuilt / "qvp_xmlnode.so", beside / "outside.so");
        fs::copy_file(kBuilt / "qvp_testctrl.so", beside / "outsidectrl.so");
        game.write("party.xml", "<party><gold>100</gold></party>");
        fs::copy_file(game.file("party.xml"), beside / "party.xml");
        // A name such as link/c.xml has no ".." and no root; only following the link shows that it
        // leaves the folder.
        fs::create_directory_symlink(beside, game.file("link"));
    }
    void TearDown() override { fs::remove_all(beside); }
    // The text must follow two blanks and run to the end of its line, so a longer message that
    // starts the same does not count.
    bool traced(const std::string& line) const {
        return game.read("trace.txt").find("  " + line + "\n") != std::string::npos;
    }

    // Declared first, as the members below are built from its path in order. With /tmp/g, up is
    // "../g-beside/" and abs is "/tmp/g-beside/".
    GameFolder game;
    // The folder beside the game's, and the names that lead there.
    const fs::path beside = game.path() + "-beside";
    const std::string up = "../" + beside.filename().string() + "/";
    const std::string abs = beside.string() + "/";
};

TEST_F(GameFolderRule, LibrariesSourcesAndSavesBesideTheFolderAreRefused) {
    game.write("quavel.ini", "[Definition]\nTrace=trace.txt\n");
    // $c is the control: created from names inside the folder, it saves under three names that
    // lead out and then one that stays. The last save shows that refusals leave the handle usable.
    game.write("qvs_msg.txt",
               "@VAR VarMode=DataHandle,$a=0\n"
               "@VAR VarMode=DataHandle,$b=0\n"
               "@VAR VarMode=DataHandle,$c=0\n"
               "@DATA Mode=Create,Handle=$a,DllName=" + up + "outside.dll,SrcName=party.xml\n"
               "@DATA Mode=Create,Handle=$b,DllName=qvp_xmlnode.dll,SrcName=" + abs + "party.xml\n"
               "@DATA Mode=Create,Handle=$c,DllName=qvp_xmlnode.dll,SrcName=party.xml\n"
               "@DATA Mode=Save,Handle=$c,DllName=qvp_xmlnode.dll,SaveName=" + up + "a.xml\n"
               "@DATA Mode=Save,Handle=$c,DllName=qvp_xmlnode.dll,SaveName=" + abs + "b.xml\n"
               "@DATA Mode=Save,Handle=$c,DllName=qvp_xmlnode.dll,SaveName=link/c.xml\n"
               "@DATA Mode=Save,Handle=$c,DllName=qvp_xmlnode.dll,SaveName=kept.xml\n"
               "@CUSTOM Action=Startup,DLLName=" + up + "outsidectrl,X=0,Y=0,CX=8,CY=8,"
               "ResID=1201,Varlist=x\n"
               "@CUSTOM Action=Startup,DLLName=link/outsidectrl.dll,X=0,Y=0,CX=8,CY=8,"
               "ResID=1202,Varlist=x\n");
    ASSERT_EQ(game.run("-gen").status, 0);
    const RunResult r = game.run("");
    EXPECT_EQ(r.status, 0) << r.errors;

    const std::string refused = "name outside the game folder refused. name=";
    const std::string parent = " (a \"..\" part)";
    const std::string rooted = " (rooted or with a drive)";
    const std::string link = " (a link leading out of the folder)";
    // Each entry must be a std::string for the list's type to be deduced, hence the one wrapped
    // literal.
    for (const std::string& line : {
             refused + up + "outside.dll" + parent,
             "dll file not found. path=" + game.path() + "/" + up + "outside.dll",
             refused + abs + "party.xml" + rooted,
             std::string("success. create node=$c"),
             refused + up + "a.xml" + parent,
             refused + abs + "b.xml" + rooted,
             refused + "link/c.xml" + link,
             "success save. file=" + game.path() + "/kept.xml",
             refused + up + "outsidectrl" + parent,
             "failed load library. path=" + game.path() + "/" + up + "outsidectrl",
             refused + "link/outsidectrl.dll" + link,
         })
        EXPECT_TRUE(traced(line)) << line << "\n" << game.read("trace.txt");
    EXPECT_FALSE(traced("success. create node=$a"));
    EXPECT_FALSE(traced("success. create node=$b"));
    for (const char* name : {"a.xml", "b.xml", "c.xml"}) EXPECT_FALSE(fs::exists(beside / name));
    EXPECT_TRUE(game.exists("kept.xml"));
}

TEST_F(GameFolderRule, ATraceLogBesideTheFolderIsNotOpened) {
    for (const std::string& trace : {up + "trace.txt", abs + "trace.txt", std::string("link/t.txt")}) {
        SCOPED_TRACE(trace);
        game.write("quavel.ini", "[Definition]\nTrace=" + trace + "\n");
        game.write("qvs_msg.txt", "@LABEL LabelID=only\n");
        // Compiling and playing must both give the notice, and neither fails for want of a log.
        for (const char* arguments : {"-gen", ""}) {
            const RunResult r = game.run(arguments);
            EXPECT_EQ(r.status, 0) << r.errors;
            EXPECT_NE(r.errors.find("trace log not opened: Trace=" + trace +
                                    " leaves the game folder"),
                      std::string::npos)
                << r.errors;
        }
        // The ".." and the absolute spelling both lead to this file; the link spelling leads to
        // t.txt.
        EXPECT_FALSE(fs::exists(beside / "trace.txt"));
        EXPECT_FALSE(fs::exists(beside / "t.txt"));
    }
}

}  // namespace
