// The system statement over compiled scripts: saves and loads of slots, their
// bounds and failures, restarts and the message window's flag.
#include <gtest/gtest.h>

#include "engine/run/QVGameEngine.h"
#include "engine/run/QVRestartInfo.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVMessages.h"
#include "platform/sys/File.h"

namespace {

// Every test here runs script text against a real save file in the fixture's folder and then
// checks variables, traces and messages. The restart info is a single shared instance, so it is
// reset both before and after a test; otherwise a game name or pending slot would leak into the
// next one.
class SystemStatementTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        QVRestartInfo::instance() = QVRestartInfo();
        // This is the name of the running game. A save stores it in the slot, and a later load
        // compares against it.
        QVRestartInfo::instance().gameFile = "qvs_msg";
        createScreen();
        engine().setWindows(frame->handle(), game->handle(), frame->handle());
    }
    void TearDown() override {
        QVRestartInfo::instance() = QVRestartInfo();
        ScriptScreenTest::TearDown();
    }
    bool debugTextSeen(const std::string& text) {
        // Pumping first delivers what is still queued, so a text sent just before the check is
        // found too. The match is on the whole string.
        pump();
        for (const std::string& t : frame->debugTexts)
            if (t == text) return true;
        return false;
    }
    // The name used while the per-game switch is off.
    std::string saveFile() const { return files.file("qvs_usr.dat"); }
};

// With FIXED the script stays at its place after the load. $s was declared with DefStrage and goes
// into the slot, so it returns to 1, while $plain was declared with Def and keeps its 2.
TEST_F(SystemStatementTest, AFixedLoadRestoresTheSlotsVariablesWhereItStands) {
    ASSERT_TRUE(
        run("@VAR VarMode=DefStrage,$s=1\n"
            "@VAR VarMode=Def,$plain=1\n"
            "@LABEL LabelID=saved\n"
            "@SYS SystemID=SAVE,SystemData1=2\n"
            "ひとつめ\n"
            "@VAR VarMode=Set,$s=2\n"
            "@VAR VarMode=Set,$plain=2\n"
            "@SYS SystemID=LOAD,SystemData1=2,SystemData2=FIXED\n"
            "ふたつめ\n"));
    // The script waits for a click at a line of text. Up to here only the save has run, so the
    // error number below is the save's and not the load's.
    EXPECT_EQ(shownText(), "ひとつめ");
    EXPECT_TRUE(plat::fs::isFile(saveFile()));
    // NO DATA is the label of a slot whose used word is 0.
    EXPECT_NE(value("$LastSaveTime02"), "NO DATA");
    EXPECT_EQ(value("$LastErrNo"), "0");
    clickOn();
    EXPECT_EQ(shownText(), "ふたつめ");
    EXPECT_EQ(value("$s"), "1");
    EXPECT_EQ(value("$plain"), "2");
}

// Without FIXED the script jumps to the label stored in the slot. The save stands after the text
// here, so one click runs the save, the change to 2, the load and the jump back. The text then
// stops the script again, which keeps it from looping and gives the checks a fixed point.
TEST_F(SystemStatementTest, ALoadGoesOnAtTheSlotsLabel) {
    ASSERT_TRUE(
        run("@VAR VarMode=DefStrage,$s=1\n"
            "@LABEL LabelID=saved\n"
            "ひとつめ\n"
            "@SYS SystemID=SAVE,SystemData1=1\n"
            "@VAR VarMode=Set,$s=2\n"
            "@SYS SystemID=LOAD,SystemData1=1\n"
            "とばされる\n"));
    EXPECT_EQ(shownText(), "ひとつめ");
    clickOn();
    EXPECT_EQ(shownText(), "ひとつめ");
    EXPECT_EQ(value("$s"), "1");
    EXPECT_TRUE(trace.contains("load success. label set=saved"));
}

// Slot 0 is the common record alone: a save there leaves the slots as they
// were, a load takes the common variables only, and neither tells the script
// anything through $LastErrNo.
TEST_F(SystemStatementTest, SlotZeroSavesAndLoadsTheCommonRecordOnly) {
    // The digit, a word that is no number and a variable holding 0 must all come out as slot 0.
    for (const char* datum : {"0", "none", "$zero"}) {
        // The file and the global scope outlive a run, so each round removes what the last one
        // left. The second run below relies on the same fact: it uses $c and $s without declaring
        // them.
        plat::fs::removeFile(saveFile());
        for (const char* name : {"$zero", "$c", "$s"}) engine().globalScope().undefine(name);
        const std::string slot0 = datum;
        // Slot 1 is saved with $s=1, then slot 0 with $c=2, and both variables go to 3. Loading
        // slot 0 brings $c back to 2 and leaves $s at 3. The 7 is a marker that a reported success
        // or failure would overwrite.
        ASSERT_TRUE(
            run("@VAR VarMode=Def,$zero=0\n"
                "@VAR VarMode=CommonDefStrage,$c=1\n"
                "@VAR VarMode=DefStrage,$s=1\n"
                "@SYS SystemID=SAVE,SystemData1=1\n"
                "@VAR VarMode=Set,$c=2\n"
                "@VAR VarMode=Set,$s=2\n"
                "@VAR VarMode=Set,$LastErrNo=7\n"
                "@SYS SystemID=SAVE,SystemData1=" +
                slot0 +
                "\n"
                "@VAR VarMode=Set,$c=3\n"
                "@VAR VarMode=Set,$s=3\n"
                "@SYS SystemID=LOAD,SystemData1=" +
                slot0 +
                "\n"
                "あと\n"));
        EXPECT_EQ(shownText(), "あと") << datum;
        EXPECT_EQ(value("$c"), "2") << datum;
        EXPECT_EQ(value("$s"), "3") << datum;
        EXPECT_EQ(value("$LastErrNo"), "7") << datum;
        // Slot 1 still holds the first save.
        ASSERT_TRUE(
            run("@VAR VarMode=Set,$c=0\n"
                "@VAR VarMode=Set,$s=0\n"
                "@SYS SystemID=LOAD,SystemData1=1,SystemData2=FIXED\n"
                "あと\n"));
        // The slot 0 save rewrote the whole file, so this 1 shows that record 1 was carried over.
        // $c stays 0 because loading a slot leaves the common variables alone.
        EXPECT_EQ(value("$s"), "1") << datum;
        EXPECT_EQ(value("$c"), "0") << datum;
    }
}

TEST_F(SystemStatementTest, LoadingSlotZeroWithoutASaveFileChangesNothing) {
    ASSERT_TRUE(
        run("@VAR VarMode=CommonDefStrage,$c=1\n"
            "@VAR VarMode=Set,$LastErrNo=7\n"
            "@SYS SystemID=LOAD,SystemData1=0\n"
            "あと\n"));
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(value("$c"), "1");
    EXPECT_EQ(value("$LastErrNo"), "7");
    // A load must not create the file either.
    EXPECT_FALSE(plat::fs::exists(saveFile()));
}

// A refused slot reports the same number as a failed operation of its kind, 1 for a save and 3 for
// a load. The long number does not fit in 32 bits and must be refused like the others.
TEST_F(SystemStatementTest, SlotsOutsideZeroToThreeAreRefused) {
    struct Case {
        const char* statement;
        const char* errNo;
    } cases[] = {
        {"@SYS SystemID=SAVE,SystemData1=4", "1"},
        {"@SYS SystemID=SAVE,SystemData1=-1", "1"},
        {"@SYS SystemID=SAVE,SystemData1=99999999999", "1"},
        {"@SYS SystemID=LOAD,SystemData1=7", "3"},
        {"@SYS SystemID=LOAD,SystemData1=-2", "3"},
    };
    for (const Case& c : cases) {
        // The common variable gives a save something to write, so the absent file shows that a
        // refused save skips the common record as well.
        ASSERT_TRUE(
            run(std::string("@VAR VarMode=CommonDefStrage,$c=1\n") + c.statement + "\nあと\n"));
        EXPECT_EQ(value("$LastErrNo"), c.errNo) << c.statement;
        EXPECT_EQ(shownText(), "あと");
        EXPECT_FALSE(plat::fs::exists(saveFile())) << c.statement;
    }
}

TEST_F(SystemStatementTest, AFailedSaveIsReportedAndChangesNoLabel) {
    // This folder is never created, so the write has to fail.
    engine().sources().setFolder(files.file("missing"));
    ASSERT_TRUE(run("@SYS SystemID=SAVE,SystemData1=1\nあと\n"));
    EXPECT_EQ(value("$LastErrNo"), "1");
    EXPECT_EQ(value("$LastSaveTime01"), "");
    EXPECT_TRUE(trace.contains("failed save. no=1"));
    // The slot and the common record are saved by separate writes, and each failure leaves its own
    // trace.
    EXPECT_TRUE(trace.contains("failed commoninfo save."));
    EXPECT_TRUE(debugTextSeen("セーブに失敗しました。 No=1"));
}

// Number 3 means that there was no file to read. The save into slot 2 then creates all four
// records, so slot 3 exists but was never used, and that is number 2.
TEST_F(SystemStatementTest, LoadingAnEmptyOrMissingSlotSaysWhy) {
    ASSERT_TRUE(run("@SYS SystemID=LOAD,SystemData1=1\nあと\n"));
    EXPECT_EQ(value("$LastErrNo"), "3");
    ASSERT_TRUE(run("@SYS SystemID=SAVE,SystemData1=2\n@SYS SystemID=LOAD,SystemData1=3\nあと\n"));
    EXPECT_EQ(value("$LastErrNo"), "2");
}

TEST_F(SystemStatementTest, ASlotOfAnotherGameRestartsWithThatGame) {
    ASSERT_TRUE(run("@SYS SystemID=SAVE,SystemData1=3\nあと\n"));
    // Changing the running game's name makes the slot belong to another game. The load then only
    // stores the slot's game and number in the restart info and posts the restart, which is why
    // the messages are pumped before the check.
    QVRestartInfo::instance().gameFile = "other";
    ASSERT_TRUE(run("@SYS SystemID=LOAD,SystemData1=3\nあと\n"));
    pump();
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kRestart));
    EXPECT_EQ(QVRestartInfo::instance().gameFile, "qvs_msg");
    EXPECT_EQ(QVRestartInfo::instance().pendingSlot, 3);
}

// A slot that names no game loads into the game that runs, at its label,
// instead of restarting (into this same game, for ever).
TEST_F(SystemStatementTest, ASlotThatNamesNoGameLoadsIntoThisOne) {
    // The name is blank during the save only, so the slot gets an empty game name. It is set again
    // before the load, and the second script has its label further down, behind a text that the
    // jump must skip.
    QVRestartInfo::instance().gameFile = "";
    ASSERT_TRUE(
        run("@VAR VarMode=DefStrage,$s=5\n"
            "@LABEL LabelID=saved\n"
            "@SYS SystemID=SAVE,SystemData1=1\n"
            "あと\n"));
    QVRestartInfo::instance().gameFile = "qvs_msg";
    ASSERT_TRUE(
        run("@VAR VarMode=Set,$s=0\n"
            "@SYS SystemID=LOAD,SystemData1=1\n"
            "とばされる\n"
            "@LABEL LabelID=saved\n"
            "ここ\n"));
    pump();
    EXPECT_FALSE(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kRestart));
    EXPECT_FALSE(trace.contains("reload file=[1]"));
    EXPECT_TRUE(trace.contains("slot names no game. loaded into this one. no=1"));
    EXPECT_EQ(shownText(), "ここ");
    EXPECT_EQ(value("$s"), "5");
    EXPECT_EQ(value("$LastErrNo"), "0");
    EXPECT_EQ(QVRestartInfo::instance().gameFile, "qvs_msg");
    EXPECT_EQ(QVRestartInfo::instance().pendingSlot, -1);
}

TEST_F(SystemStatementTest, ReloadNamesTheNextGameFileAndMessageFlagsFollow) {
    ASSERT_TRUE(
        run("@SYS SystemID=MSGSHOW\n@SYS SystemID=MSGHIDE\n@SYS "
            "SystemID=RELOADSRC,SystemData1=next\n"));
    pump();
    // MSGSHOW ran first, so the false here is the work of MSGHIDE.
    EXPECT_FALSE(engine().screenState().messageShown);
    EXPECT_EQ(QVRestartInfo::instance().gameFile, "next");
    EXPECT_TRUE(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kRestart));
    EXPECT_FALSE(engine().isStarted());
}

TEST_F(SystemStatementTest, ThePerGameSwitchNamesTheFileAfterTheGame) {
    ASSERT_TRUE(run(
        "@SYS SystemID=SAVEFILEEACH,SystemData1=TRUE\n@SYS SystemID=SAVE,SystemData1=1\nあと\n"));
    EXPECT_TRUE(plat::fs::isFile(files.file("qvs_msg_usr.dat")));
    EXPECT_FALSE(plat::fs::exists(saveFile()));
    // The shared file did not exist until now, so finding it after this run proves that the switch
    // went back.
    ASSERT_TRUE(run(
        "@SYS SystemID=SAVEFILEEACH,SystemData1=false\n@SYS SystemID=SAVE,SystemData1=1\nあと\n"));
    EXPECT_TRUE(plat::fs::isFile(saveFile()));
}

// The switch is the application's, so it outlives the engine; the file keeps
// the definition's script name while a reload runs another game file.
TEST_F(SystemStatementTest, TheSwitchIsTheApplicationsAndTheFileKeepsTheScriptName) {
    uint32_t flags = 0;
    engine().setAppFlags(&flags);
    QVRestartInfo::instance().gameFile = "next";
    // The value "on" switches like TRUE, and "False" further down like false.
    ASSERT_TRUE(
        run("@SYS SystemID=SAVEFILEEACH,SystemData1=on\n@SYS SystemID=SAVE,SystemData1=1\nあと\n"));
    EXPECT_EQ(flags & QVGameEngine::kAppPerGameSave, QVGameEngine::kAppPerGameSave);
    EXPECT_TRUE(plat::fs::isFile(files.file("qvs_msg_usr.dat")));
    // The running game file is "next", yet it has no influence on the name of the save file.
    EXPECT_FALSE(plat::fs::exists(files.file("next_usr.dat")));
    ASSERT_TRUE(run("@SYS SystemID=SAVEFILEEACH,SystemData1=False\nあと\n"));
    EXPECT_EQ(flags & QVGameEngine::kAppPerGameSave, 0u);
    EXPECT_FALSE(engine().perGameSave());
    // Writing the variable directly shows that the engine reads the flags through the pointer and
    // keeps no copy.
    flags = QVGameEngine::kAppPerGameSave;
    EXPECT_TRUE(engine().perGameSave());
    // The flags are a local variable, so the engine must let go of them before the test returns.
    engine().setAppFlags(nullptr);
}

// A layer that faded or wiped out is empty when the slot is saved, and
// loading the slot shows it empty again, even when another picture stands
// there meanwhile.
TEST_F(SystemStatementTest, ALayerThatWentOutIsEmptyAtTheSaveAndAfterTheLoad) {
    picture("p.bmp", 0x0000FF, 40, 40, 0xFF0000);
    picture("q.bmp", 0x0000FF, 40, 40, 0x00FF00);
    for (const char* layer : {"BitmapBack", "Bitmap1", "Bitmap2"})
        for (const char* out : {"FADEOUT", "WIPEOUT"}) {
            SCOPED_TRACE(testing::Message() << layer << " " << out);
            const std::string l = layer;
            // The save runs after the first click, with the layer already empty. The second
            // picture is then shown so that the load has something to clear; an untouched empty
            // layer would prove nothing.
            ASSERT_TRUE(run("@BMP " + l + "Show=SHOW," + l + "Path=p.bmp\n@BMP " + l +
                            "Show=" + out + "\nセーブ\n@SYS SystemID=SAVE,SystemData1=1\n@BMP " +
                            l + "Show=SHOW," + l + "Path=q.bmp\nまえ\n@SYS SystemID=LOAD," +
                            "SystemData1=1,SystemData2=FIXED\nあと\n"));
            // The layer counts as empty only once its fade or wipe has ended.
            finishTransition();
            ASSERT_EQ(shownText(), "セーブ");
            EXPECT_EQ(presented(20, 20), 0u);
            clickOn();
            ASSERT_EQ(shownText(), "まえ");
            EXPECT_EQ(presented(20, 20), 0x00FF00u);
            clickOn();
            ASSERT_EQ(shownText(), "あと");
            EXPECT_EQ(value("$LastErrNo"), "0");
            EXPECT_EQ(presented(20, 20), 0u);
        }
}

}  // namespace
