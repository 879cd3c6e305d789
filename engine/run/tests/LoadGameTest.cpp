// Loading a game: the definition read without regard to case, the compiled
// game file under its key setting, the root's values, and the first run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/run/QVGameDefinition.h"
#include "engine/run/QVGameEngine.h"
#include "engine/run/QVRestartInfo.h"
#include "engine/save/QVSaveFile.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVArchive.h"
#include "foundation/QVDib.h"
#include "foundation/QVIniFile.h"
#include "platform/sys/File.h"
#include "platform/tests/support/PeImage.h"
#include "platform/text/Cp932.h"
#include "pluginbase/tests/support/PictureBytes.h"
#include "script/QVCompiledFile.h"
#include "script/QVGameScript.h"
#include "script/StatementFactory.h"

namespace {

// Writes small games into a scratch folder, loads them through the engine and checks the values,
// sources, messages and files the load leaves behind. writeGame compiles a script into a .dat file
// and writeDefinition stores quavel.ini and reads it into ini; loadGame then takes that ini and
// the game folder. Tests that also run the script create the screen, load, call start and pump the
// message loop until the text shows. QVRestartInfo::instance() is shared by the tests and the
// engine and can choose both the game file and a slot to resume, so it is reset around each test.
class LoadGameTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        // The restart info is one object that outlives the test, and a load writes its game file
        // name there. Without the reset, a name or pending slot from the previous test would
        // decide what this one loads.
        QVRestartInfo::instance() = QVRestartInfo();
    }
    void TearDown() override {
        QVRestartInfo::instance() = QVRestartInfo();
        ScriptScreenTest::TearDown();
    }
    // Compiles text, stores the root values and writes name.dat under the key material.
    void writeGame(const std::string& name, const std::string& text, const std::string& material,
                   const std::vector<std::pair<int, std::string>>& rootTexts, int lines = 4,
                   int unit = 0) {
        std::unique_ptr<QVStatement> root = compile(text);
        // An ASSERT in a helper returns from the helper only. The calling test goes on unless it
        // checks HasFatalFailure itself.
        ASSERT_TRUE(root);
        for (const auto& [id, value] : rootTexts) ASSERT_TRUE(root->addText(id, value.c_str()));
        // This value becomes messageLimits().lines when the game loads: 3 arrives as 3, while 0,
        // -3 and 1000 leave the limit at 4.
        ASSERT_TRUE(root->addInt(10000008, lines));
        // With unit 0 no value is stored at all, and the engine then reports a wait unit of 1000.
        if (unit) {
            ASSERT_TRUE(root->addInt(10000005, unit));
        }
        std::string key;
        int keyLength = 0;
        buildGameDataKey(key, keyLength, material.c_str());
        uint8_t header[56];
        buildCompiledFileHeader(header);
        QVGameScript script("MSG");
        // The call wants a pointer to a statement pointer, so it gets a raw copy. The tree stays
        // owned by root, which frees it at the end of this helper.
        QVStatement* r = root.get();
        ASSERT_TRUE(script.compiledFile(true, &r, files.file(name + ".dat").c_str(),
                                        reinterpret_cast<const uint8_t*>(key.data()), keyLength,
                                        header, createStatementByType));
    }
    void writeDefinition(const std::string& text) {
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("quavel.ini"), text));
        // The file is read back at once because loadGame works from the ini object, not from the
        // text on disk. The ';' marks where a comment starts.
        ASSERT_TRUE(ini.load(files.file("quavel.ini").c_str(), ';'));
    }
    QVIniFile ini;
};

// The sources a game definition names, in a game folder below the scratch
// folder, so that a name reaching out of it finds a real file.
class GameSourcesTest : public LoadGameTest {
protected:
    void SetUp() override {
        LoadGameTest::SetUp();
        ASSERT_TRUE(plat::fs::makeDirectory(files.file("game")));
        // qvs_msg is the name the engine falls back to when neither the definition nor the restart
        // info names a game, so the definitions in these tests need no GSName.
        writeGame("game/qvs_msg", "はじめ\n", "", {});
    }
    std::string folder() const { return files.file("game"); }
    // Loads the game with a fresh engine, as every start and restart does.
    bool load(const std::string& definitionText) {
        // A new engine for each load keeps libraries, plug-ins and archives of the previous case
        // from answering the lookups of the next one.
        QVGameEngine::destroyInstance();
        QVGameEngine::createInstance();
        writeDefinition(definitionText);
        return engine().loadGame(&ini, folder());
    }
    // The colour of pixel (0, 0) of a picture looked up by name; 0xFFFFFFFF
    // when the lookup fails.
    plat::ColorRef lookup(const std::string& name) {
        QVDib dib;
        if (!engine().loadPicture(dib, name)) return 0xFFFFFFFF;
        EXPECT_EQ(dib.getBitCount(), 24) << name;
        return dib.getPixelColor(0, 0);
    }
    // The program's picture plug-in (PNG and JPEG), copied under name.
    void copyPicturePlugin(const std::string& name) {
        std::string bytes;
        ASSERT_TRUE(
            plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_picture.so", bytes));
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file(name), bytes));
    }
    // "game/game.arc" with a PNG entry "logo.png" and a BMP entry "mark.bmp".
    void makeArchive() {
        const std::string png =
            std::string(QV_TEST_SOURCE_DIR) + "/../../../foundation/tests/data/dib/p24.png";
        // The source bitmap is written outside the game folder, so a lookup of mark.bmp can
        // succeed only through the archive entry.
        ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("mark.bmp"),
                                              pbtest::bmpFile(2, 2, plat::rgb(0, 0, 255))));
        QVArchive arc;
        ASSERT_TRUE(arc.setPath(files.file("game/game.arc").c_str()));
        ASSERT_TRUE(
            arc.addFiles(nullptr, {{"logo.png", png}, {"mark.bmp", files.file("mark.bmp")}}));
        ASSERT_TRUE(arc.save());
    }
};

const plat::ColorRef kRed = plat::rgb(255, 0, 0);
const plat::ColorRef kGreen = plat::rgb(0, 255, 0);
const plat::ColorRef kBlue = plat::rgb(0, 0, 255);
// Must equal the value lookup returns on failure, since the plug-in cases compare against it.
const plat::ColorRef kFailed = 0xFFFFFFFF;

// The same picture name exists twice: red as a resource in the library and green as a loose file.
// The colour found therefore tells which source answered. The resource is stored as TITLE.BMP and
// asked for as title.bmp, so the match also has to ignore case.
TEST_F(GameSourcesTest, TheResourceLibraryComesFromTheGameFolderBeforeItsFiles) {
    const std::string image = petest::buildPe({
        {plat::RT_BITMAP, "TITLE.BMP", pbtest::packedDib(2, 2, kRed)},
    });
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("game/res.dll"), image));
    // This copy is a loadable library, so "../res.dll" can be refused only for leaving the folder,
    // not because the file is absent or broken.
    ASSERT_TRUE(plat::fs::writeFileAtomic(files.file("res.dll"), image));  // outside the folder
    ASSERT_TRUE(
        plat::fs::writeFileAtomic(files.file("game/title.bmp"), pbtest::bmpFile(2, 2, kGreen)));
    struct Case {
        const char* setting;
        bool library;
    } cases[] = {
        {"res.dll", true},      {"", false}, {"missing.dll", false}, {"../res.dll", false},
        {"qvs_msg.dat", false},  // a file that is no resource library
    };
    for (const Case& c : cases) {
        // A library that cannot be loaded does not fail the game: load returns true in every case,
        // and the picture then comes from the loose file.
        ASSERT_TRUE(load(std::string("[Definition]\nResourceDLL=") + c.setting + "\n"))
            << c.setting;
        EXPECT_EQ(engine().sources().resourceLibrary() != nullptr, c.library) << c.setting;
        EXPECT_EQ(lookup("title.bmp"), c.library ? kRed : kGreen) << c.setting;
    }
    EXPECT_TRUE(trace.contains("resource library not loaded. file=missing.dll"));
    EXPECT_TRUE(trace.contains("resource library not loaded. file=../res.dll"));
}

// The type and file pairs load from index 00 until a part is empty or a
// library does not load; archive entries of a loaded type decode through it.
TEST_F(GameSourcesTest, ArchivePluginsLoadUpToTheFirstIncompletePairOrFailingLibrary) {
    copyPicturePlugin("game/pic.so");
    // A working plug-in just above the game folder, so that the "../outside.so" case fails because
    // of its path alone.
    copyPicturePlugin("outside.so");
    makeArchive();
    // The count is of loaded pairs, not of distinct files: pic.so under png and jpg gives 2. In
    // the fourth case jpg loads, none.so fails at index 01 and the png pair at 02 is never
    // reached, so the count is 1 and logo.png stays undecoded.
    struct Case {
        const char* pairs;
        size_t count;
        bool pngDecoded;
    } cases[] = {
        {"SusieType00=PNG\nSusieFile00=pic.so\nSusieType01=\nSusieFile01=pic.so\n", 1, true},
        {"SusieType00=png\nSusieFile00=pic.so\nSusieType01=jpg\nSusieFile01=\n", 1, true},
        {"SusieType00=png\nSusieFile00=pic.so\nSusieType01=jpg\nSusieFile01=pic.so\n", 2, true},
        {"SusieType00=jpg\nSusieFile00=pic.so\nSusieType01=jpeg\nSusieFile01=none.so\n"
         "SusieType02=png\nSusieFile02=pic.so\n",
         1, false},
        {"SusieType00=\nSusieFile00=pic.so\nSusieType01=png\nSusieFile01=pic.so\n", 0, false},
        {"SusieType01=png\nSusieFile01=pic.so\n", 0, false},
        {"SusieType00=png\nSusieFile00=../outside.so\n", 0, false},
    };
    // Stops here if copying a plug-in or building the archive failed, because their ASSERTs ended
    // only the helpers.
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        ASSERT_TRUE(load(std::string("[Archive]\nFile=game.arc\n") + c.pairs)) << c.pairs;
        EXPECT_EQ(engine().sources().archivePluginCount(), c.count) << c.pairs;
        EXPECT_EQ(lookup("logo.png"), c.pngDecoded ? kRed : kFailed) << c.pairs;
        // A BMP entry is read as a BMP whatever plug-ins there are.
        EXPECT_EQ(lookup("mark.bmp"), kBlue) << c.pairs;
    }
    EXPECT_TRUE(trace.contains("picture plug-in not loaded. file=none.so"));
    // Without an archive the pairs are not read.
    ASSERT_TRUE(load("[Archive]\nSusieType00=png\nSusieFile00=pic.so\n"));
    EXPECT_EQ(engine().sources().archivePluginCount(), 0u);
    EXPECT_EQ(lookup("logo.png"), kFailed);
}

// Trans gives 1 and Halftone gives 2 in either case of letters. An empty or unknown word is no
// error and gives 0.
TEST_F(GameSourcesTest, ButtonVisualWordsSetTheirBits) {
    struct Case {
        const char* setting;
        int32_t bits;
    } cases[] = {
        {"Trans", 1}, {"trans", 1}, {"HALFTONE", 2}, {"Halftone", 2}, {"", 0}, {"Opaque", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(std::string("[ADV]\nButtonVisual=") + c.setting + "\n")) << c.setting;
        EXPECT_EQ(engine().buttonVisual(), c.bits) << c.setting;
    }
}

TEST_F(LoadGameTest, DefinitionKeysAndSectionsCompareWithoutCase) {
    writeDefinition(
        "[Definition]\nGSName=first\ngsname=second\n[ADV]\nbuttonvisual=Trans\n[archive]\nFile=a."
        "arc\n");
    // The section holds GSName and gsname, which are the same key once case is ignored. The first
    // one wins, so every spelling yields "first". A missing key or section gives the caller's
    // default.
    QVGameDefinition def(&ini);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Definition", "GSName", "first"}, {"DEFINITION", "gsNAME", "first"},
        {"adv", "ButtonVisual", "Trans"},  {"Archive", "FILE", "a.arc"},
        {"Definition", "File", "none"},    {"Missing", "GSName", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(def.getString(c.section, c.key, "none"), c.expected) << c.key;
    // A value that is not a number gives the default, here 7, rather than 0.
    EXPECT_EQ(def.getInt("Definition", "GSName", 7), 7);
}

TEST_F(LoadGameTest, TheGameFileIsReadUnderTheKeySettingWithTheRootsValues) {
    writeGame(
        "story", "@FUNC Mode=Def,Name=f\n{\nなか\n}\nはじめ\n", "secret material",
        {{10000002, "APP1"}, {10000003, "タイトル"}, {10000004, "author"}, {10000006, "http://x/"}},
        3, 250);
    // Section and keys are in lower case on purpose. The key setting must repeat the material the
    // file was written with, or the load fails.
    writeDefinition("[definition]\ngsname=story\ngamedatakey=secret material\n");
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    EXPECT_EQ(engine().appId(), "APP1");
    EXPECT_EQ(engine().title(), "タイトル");
    EXPECT_EQ(engine().author(), "author");
    EXPECT_EQ(engine().playerListUrl(), "http://x/");
    EXPECT_EQ(engine().waitUnit(), 250);
    EXPECT_TRUE(engine().hasFunction("f"));
    // The limits are reached through the class, not through an engine, so the 3 set here stays
    // after this test unless something sets it again.
    EXPECT_EQ(QVGameWnd::messageLimits().lines, 3);
    EXPECT_EQ(QVGameWnd::messageLimits().anchorX, 2);
    EXPECT_EQ(QVGameWnd::messageLimits().anchorY, 478);
    // The load records the name it used, without folder or extension.
    EXPECT_EQ(QVRestartInfo::instance().gameFile, "story");
}

TEST_F(LoadGameTest, AWrongKeyOrANameOutsideTheFolderFailsTheLoad) {
    writeGame("story", "はじめ\n", "right", {});
    struct Case {
        const char* definition;
        const char* restartFile;
    } cases[] = {
        {"[Definition]\nGSName=story\nGameDataKey=wrong\n", ""},
        {"[Definition]\nGSName=missing\nGameDataKey=right\n", ""},
        {"[Definition]\nGameDataKey=right\n", "../story"},
    };
    for (const Case& c : cases) {
        // Clears any name an earlier case left, so that an empty restartFile really leaves the
        // choice to the definition. The third case has no GSName, and the name under test comes
        // from the restart info.
        QVRestartInfo::instance() = QVRestartInfo();
        QVRestartInfo::instance().gameFile = c.restartFile;
        writeDefinition(c.definition);
        EXPECT_FALSE(engine().loadGame(&ini, files.path())) << c.definition;
    }
    EXPECT_TRUE(trace.contains("failed game filed read."));
}

// "ShortCut" "ON" makes the game's two launcher entries in the user's
// applications folder at the first load only, and the request is written back
// as done with the author's comments kept.
TEST_F(LoadGameTest, ShortcutsAreMadeOnceAndTheRequestIsWrittenBack) {
    const std::string data = files.path() + "/home/data";
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // saved is only tested for null.
    const std::string before = saved ? saved : "";
    // Points the user's data folder into the scratch folder, so the launcher entries do not land
    // among the real ones.
    setenv("XDG_DATA_HOME", plat::fs::toNative(data).c_str(), 1);
    writeGame("qvs_msg", "はじめ\n", "", {{10000003, "ソフト/テスト"}});
    writeDefinition("; my game\n[Definition]\nShortCut = on ; once\n");
    int writes = 0;
    // Plays the part of the caller that owns the definition: it changes the file and then reads it
    // again into ini. Without the second step the next loadGame would still see "on" and make the
    // entries again.
    auto writeBack = [&](const char* section, const char* key, const char* value) {
        ++writes;
        const bool ok =
            QVIniFile::updateFile(files.file("quavel.ini").c_str(), ';', section, key, value);
        ini.load(files.file("quavel.ini").c_str(), ';');
        return ok;
    };
    ASSERT_TRUE(engine().loadGame(&ini, files.path(), writeBack));

    const std::string folder = data + "/applications";
    std::vector<plat::fs::DirEntry> entries;
    ASSERT_TRUE(plat::fs::listDirectory(folder, entries));
    ASSERT_EQ(entries.size(), 2u);
    // Sorted by name; the separator in the title stays out of the names.
    EXPECT_EQ(entries[0].name, "ソフト_テスト オプション設定.desktop");
    EXPECT_EQ(entries[1].name, "ソフト_テスト.desktop");
    std::string plain, options;
    ASSERT_TRUE(plat::fs::readFile(folder + "/" + entries[1].name, plain));
    ASSERT_TRUE(plat::fs::readFile(folder + "/" + entries[0].name, options));
    // The entries hold UTF-8, so the program path and the title are converted before they are
    // searched for. Inside the entry the title keeps its '/', which only the file name replaces
    // with '_'.
    const std::string program = plat::text::toUtf8(plat::fs::modulePath());
    EXPECT_NE(plain.find(program), std::string::npos);
    EXPECT_EQ(plain.find("-opt"), std::string::npos);
    EXPECT_NE(options.find("-opt"), std::string::npos);
    EXPECT_NE(options.find(plat::text::toUtf8("ソフト/テスト オプション設定")), std::string::npos);
    EXPECT_EQ(writes, 1);
    std::string written;
    ASSERT_TRUE(plat::fs::readFile(files.file("quavel.ini"), written));
    // Only the value changes, from "on" to "OFF"; the spacing around '=' and both comments stay as
    // they were.
    EXPECT_EQ(written, "; my game\n[Definition]\nShortCut = OFF ; once\n");

    // The next start finds the request done and makes nothing.
    ASSERT_TRUE(plat::fs::removeTree(folder));
    // The folder was removed first, so any entry made by this second load would bring it back.
    ASSERT_TRUE(engine().loadGame(&ini, files.path(), writeBack));
    EXPECT_FALSE(plat::fs::exists(folder));
    EXPECT_EQ(writes, 1);
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (saved)
        setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// After a restart the definition's setting does not undo the switch the
// application keeps.
TEST_F(LoadGameTest, TheApplicationsPerGameSwitchSurvivesALoad) {
    writeGame("qvs_msg", "はじめ\n", "", {});
    writeDefinition("[Definition]\nSaveFileScrEach=0\n");
    uint32_t flags = QVGameEngine::kAppPerGameSave;
    // The engine reads the switch through this pointer. It is on while the definition says 0, and
    // perGameSave must still be true after the load.
    engine().setAppFlags(&flags);
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    EXPECT_TRUE(engine().perGameSave());
    // With no application flags the definition decides, so SaveFileScrEach=1 alone turns the
    // setting on.
    engine().setAppFlags(nullptr);
    writeDefinition("[Definition]\nSaveFileScrEach=1\n");
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    EXPECT_TRUE(engine().perGameSave());
}

TEST_F(LoadGameTest, ARestartLoadsTheFileItNamesAndTheStartRunsFromTheFirstStatement) {
    writeGame("qvs_msg", "ちがう\n", "", {});
    writeGame("other", "べつのゲーム\n", "", {});
    writeDefinition("[Definition]\n");
    // Both games exist and show different text, so the text on screen proves that the restart's
    // name was taken over the default qvs_msg.
    QVRestartInfo::instance().gameFile = "other";
    createScreen();
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    ASSERT_TRUE(engine().start(frame->handle(), game->handle(), 0));
    pump();
    pump();
    EXPECT_EQ(shownText(), "べつのゲーム");
}

TEST_F(LoadGameTest, APendingSlotResumesAtItsLabelWithItsVariables) {
    writeGame("qvs_msg",
              "@VAR VarMode=DefStrage,$s=0\nはじめ\n@LABEL LabelID=second\n@VAR "
              "VarMode=Set,$t=$s\nつづき\n",
              "", {});
    writeDefinition("[Definition]\n");
    // A slot as a save at "second" with $s = 5 wrote it.
    QVVarTable scope(nullptr, nullptr);
    // The slot holds 5 while the script defines $s as 0. Resuming at "second" runs $t=$s, so $t
    // ends as 5 only if the slot's value replaced the script's.
    ASSERT_TRUE(scope.define(11, "$s", "5", nullptr, nullptr));
    QVSaveFile::VarMap vars;
    scope.collectStored(vars, QVVarEntry::kStorageSlot);
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    info.gameName = "qvs_msg";
    info.label = "second";
    // The save file's key is built from the definition, so ini must be loaded before this line,
    // and the engine must later load the same definition to read the slot.
    QVSaveFile file(files.file("qvs_usr.dat"), QVSaveFile::buildKey(QVGameDefinition(&ini)));
    ASSERT_TRUE(file.saveLoadSlot(true, 1, time, info, vars));

    QVRestartInfo::instance().pendingSlot = 1;
    createScreen();
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    // Loading the game already fills in the save times: slot 1 was written above and slot 2 was
    // not.
    EXPECT_NE(value("$LastSaveTime01"), "NO DATA");
    EXPECT_EQ(value("$LastSaveTime02"), "NO DATA");
    // The script's own definitions come first; the slot's values land in them.
    engine().globalScope().define(11, "$s", "0", nullptr, nullptr);
    engine().globalScope().define(1, "$t", "", nullptr, nullptr);
    ASSERT_TRUE(engine().start(frame->handle(), game->handle(), 0));
    pump();
    pump();
    EXPECT_EQ(shownText(), "つづき");
    EXPECT_EQ(value("$t"), "5");
    EXPECT_EQ(engine().currentLabel(), "second");
    // The request is used up by the start, so a later start does not resume the slot again.
    EXPECT_EQ(QVRestartInfo::instance().pendingSlot, 0);
}

// The engine of a restart loads the slot it was made for; a slot that asks
// for yet another game (its name never matches the game that was loaded)
// would restart it for ever: the game plays on from its start instead.
TEST_F(LoadGameTest, APendingSlotThatAsksForAnotherRestartIsNotFollowed) {
    writeGame("qvs_msg", "はじめ\n@LABEL LabelID=second\nつづき\n", "", {});
    writeDefinition("[Definition]\n");
    QVVarTable scope(nullptr, nullptr);
    QVSaveFile::VarMap vars;
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    // The slot names a game other than the loaded qvs_msg, which would normally call for a restart
    // into that game.
    info.gameName = "elsewhere";
    info.label = "second";
    QVSaveFile file(files.file("qvs_usr.dat"), QVSaveFile::buildKey(QVGameDefinition(&ini)));
    ASSERT_TRUE(file.saveLoadSlot(true, 1, time, info, vars));

    QVRestartInfo::instance().pendingSlot = 1;
    createScreen();
    ASSERT_TRUE(engine().loadGame(&ini, files.path()));
    ASSERT_TRUE(engine().start(frame->handle(), game->handle(), 0));
    pump();
    pump();
    EXPECT_TRUE(trace.contains("reload loop stopped. file=elsewhere[1]"));
    // No restart command may reach the frame, and the restart info must still name the loaded
    // game; either one would begin the loop again.
    EXPECT_FALSE(frameGot(WM_QV_COMMAND, 99, QVGameEngine::kRestart));
    EXPECT_EQ(QVRestartInfo::instance().gameFile, "qvs_msg");
    EXPECT_EQ(QVRestartInfo::instance().pendingSlot, 0);
    EXPECT_EQ(shownText(), "はじめ");
}

TEST_F(LoadGameTest, ALineCountOfFourOrOutOfRangeKeepsFourLines) {
    for (int lines : {4, 0, -3, 1000}) {
        // The limits are shared between tests and another test sets them to 3, so each case starts
        // from 4 to be independent of what ran before.
        QVGameWnd::messageLimits().lines = 4;
        writeGame("qvs_msg", "はじめ\n", "", {}, lines);
        writeDefinition("[Definition]\n");
        ASSERT_TRUE(engine().loadGame(&ini, files.path()));
        EXPECT_EQ(QVGameWnd::messageLimits().lines, 4) << lines;
        EXPECT_EQ(engine().waitUnit(), 1000);
    }
}

}  // namespace
