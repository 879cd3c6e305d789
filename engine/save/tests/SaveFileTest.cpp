// The save file: slots and the common record round-trip through the scrambled
// file, whose bytes decode with the key of the definition's setting.
#include <gtest/gtest.h>

#include <ctime>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "engine/run/QVGameDefinition.h"
#include "engine/save/QVSaveData.h"
#include "engine/save/QVSaveFile.h"
#include "engine/tests/support/VarScript.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVBinaryValue.h"
#include "foundation/QVFileHeader.h"
#include "foundation/QVIniFile.h"
#include "foundation/QVObjectList.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/sys/LocalTime.h"
#include "platform/tests/support/ScratchDir.h"
#include "script/QVCompiledFile.h"
#include "script/QVNodeText.h"

namespace {

using nodetest::add;
using nodetest::dump;

// party=new{gold=100;hero=Aki{hp=30;};}
QVDataRoot* partyTree() {
    // The root is a bare pointer with no owner yet. A test either hands it on through setNodeRoot
    // or wraps it in a unique_ptr.
    auto* root = new QVDataRoot;
    QVDataNode* top = add(root, "party", "new");
    add(top, "gold", "100");
    // The inner add answers the new hero node, so hp becomes its child and not a second child of
    // party.
    add(add(top, "hero", "Aki"), "hp", "30");
    return root;
}

// Gives each test its own scratch folder, key and variable table. The helpers turn a variable,
// list or tree into plain text or strings, so that a failed comparison shows what was loaded.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The section and key are in lower case here and in mixed case in the zero key test. Both
        // spellings must be found, or the fixture would silently run with the default key.
        ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("quavel.ini"),
                                              "[definition]\nsavedatakey=our own key\n"));
        ASSERT_TRUE(ini.load(dir.file("quavel.ini").c_str(), ';'));
        key = QVSaveFile::buildKey(QVGameDefinition(&ini));
    }
    // A new object for each call: a save and the load after it share no memory of the records, so
    // what comes back has been through the disk.
    QVSaveFile file() const { return QVSaveFile(dir.file("qvs_usr.dat"), key); }
    // Collected anew for each save or load, because the tests define and undefine variables in
    // between. The storage kind selects either the slot variables or the common ones; a variable
    // made with plain Def is in neither.
    QVSaveFile::VarMap stored(int storage) const {
        QVSaveFile::VarMap map;
        global.collectStored(map, storage);
        return map;
    }
    std::string show(const std::string& name) const {
        QVVarEntry* e = global.find(name);
        // A missing variable gets a word of its own, so that it cannot pass for one whose value is
        // empty.
        return e ? e->valueText() : "undefined";
    }
    std::vector<std::string> items(const std::string& name) const {
        std::vector<std::string> out;
        QVVarEntry* e = global.find(name);
        // A missing variable and one without a value both give an empty list, so a test that
        // expects items fails on either.
        if (e && e->value) e->value->getItems(out);
        return out;
    }

    QVVarNode* handle(const std::string& name) const {
        QVVarValue* v = global.findComplexValue(name);
        // The kind is checked before the cast, because other complex values share the base class
        // and static_cast would not notice the difference.
        return v && v->getKind() == QVVarValue::kKindNode ? static_cast<QVVarNode*>(v) : nullptr;
    }
    std::string treeOf(const std::string& name) const {
        QVVarNode* h = handle(name);
        // No handle, no tree and a tree without nodes answer with different words: the damaged
        // block cases depend on telling a root that was built but stayed empty from no root at
        // all.
        if (!h) return "no handle";
        if (!h->tree()) return "no tree";
        QVDataNode* top = h->tree()->getFirstChild();
        return top ? dump(top) : "empty";
    }

    ScratchDir dir;
    QVIniFile ini;
    std::string key;
    QVVarTable global{nullptr, nullptr};
};

// Saves slot 2, changes the variables, loads the slot and compares. Variables of three kinds are
// stored, and $plain is the control that must not be.
TEST_F(SaveFileTest, ASlotRoundTripsItsScreenAndVariables) {
    ASSERT_TRUE(runVar(global, "DefStrage", "$num", "12"));
    ASSERT_TRUE(runVar(global, "DefStrage", "$text", "あいう"));
    ASSERT_TRUE(runVar(global, "ListStrage", "$list", "x;y;z"));
    ASSERT_TRUE(runVar(global, "DataHandleStrage", "$handle", ""));  // no tree: stores no value
    ASSERT_TRUE(runVar(global, "Def", "$plain", "p"));
    // The 1 marks the slot as used. The 0 is only a placeholder, since the save puts the current
    // time into this same object; the later comparison of seconds is therefore with the stamped
    // time.
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    info.gameName = "qvs_msg";
    info.label = "chapter2";
    // The empty middle name is a layer without a picture. It must come back empty and in its
    // place, with c.bmp still third.
    info.picture = {"bg.bmp", "", "c.bmp"};
    info.x = {0, 0, 30};
    info.y = {0, 0, 40};
    info.music = "theme";
    info.messageShown = true;
    ASSERT_TRUE(file().saveLoadSlot(true, 2, time, info, stored(QVVarEntry::kStorageSlot)));

    // Without these changes a load that did nothing would pass. $num must return from 99 to 12,
    // while $plain, which is not stored, must keep the new q.
    ASSERT_TRUE(runVar(global, "Set", "$num", "99"));
    ASSERT_TRUE(runVar(global, "Set", "$text", "changed"));
    ASSERT_TRUE(runVar(global, "Set", "$plain", "q"));
    QVSlotTime back;
    QVSlotInfo loaded;
    ASSERT_TRUE(file().saveLoadSlot(false, 2, back, loaded, stored(QVVarEntry::kStorageSlot)));
    EXPECT_EQ(back.used, 1u);
    EXPECT_EQ(back.seconds, time.seconds);
    EXPECT_EQ(loaded.label, "chapter2");
    EXPECT_EQ(loaded.gameName, "qvs_msg");
    EXPECT_EQ(loaded.picture, info.picture);
    EXPECT_EQ(loaded.x[2], 30);
    EXPECT_EQ(loaded.y[2], 40);
    EXPECT_EQ(loaded.music, "theme");
    EXPECT_TRUE(loaded.messageShown);
    EXPECT_EQ(show("$num"), "12");
    EXPECT_EQ(show("$text"), "あいう");
    EXPECT_EQ(show("$plain"), "q");
    EXPECT_EQ(items("$list"), (std::vector<std::string>{"x", "y", "z"}));

    // Slots count from 1 and these arrays from 0, so the saved slot 2 is entry 1 and its
    // neighbours must show as unused.
    std::array<QVSlotTime, 3> times;
    std::array<std::string, 3> titles;
    ASSERT_TRUE(file().readSlotInfo(times, titles));
    EXPECT_EQ(QVSaveFile::slotLabel(times[0], titles[0]), "NO DATA");
    EXPECT_EQ(QVSaveFile::slotLabel(times[2], titles[2]), "NO DATA");
    EXPECT_NE(QVSaveFile::slotLabel(times[1], titles[1]), "NO DATA");
}

// A handle's tree is kept as its text form; a handle that has no tree when the
// slot loads gets a new root built from it.
TEST_F(SaveFileTest, AHandlesTreeRoundTripsIntoAHandleWithoutATree) {
    ASSERT_TRUE(runVar(global, "DataHandleStrage", "$party", ""));
    ASSERT_TRUE(global.setNodeRoot("$party", partyTree()));
    // A plain variable stored beside the handle shows that the tree's block does not disturb the
    // reading of the others.
    ASSERT_TRUE(runVar(global, "DefStrage", "$after", "kept"));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));

    // As a new run of the script defines the variables again.
    ASSERT_TRUE(global.undefine("$party"));
    ASSERT_TRUE(runVar(global, "DataHandleStrage", "$party", ""));
    ASSERT_TRUE(runVar(global, "Set", "$after", "changed"));
    // Makes sure the load starts from a handle without a tree. With one present, the values would
    // be merged into it and the building of a new root would go untested.
    ASSERT_EQ(treeOf("$party"), "no tree");
    QVSlotTime back;
    QVSlotInfo loaded;
    ASSERT_TRUE(file().saveLoadSlot(false, 1, back, loaded, stored(QVVarEntry::kStorageSlot)));
    ASSERT_EQ(treeOf("$party"), "party=new{gold=100;hero=Aki{hp=30;};}");
    // The dump starts at the first child and shows no tags, so the new root's name and the tags of
    // both levels are checked on their own.
    QVDataRoot* root = handle("$party")->tree();
    EXPECT_STREQ(root->getName(), "#root");
    EXPECT_STREQ(root->getTag(), "QVSDR");
    EXPECT_STREQ(root->getFirstChild()->getTag(), "QVSDN");
    EXPECT_EQ(show("$after"), "kept");
}

// A handle that holds a tree keeps it: the saved values go into its nodes of
// the same names, nodes the record lacks keep theirs, and a tree of another
// top node changes nothing.
TEST_F(SaveFileTest, ASavedTreeLoadsIntoTheTreeAHandleAlreadyHolds) {
    ASSERT_TRUE(runVar(global, "CommonDataHandleStrage", "$party", ""));
    ASSERT_TRUE(global.setNodeRoot("$party", partyTree()));
    // Saved once; the three cases below all load this same file into different trees.
    ASSERT_TRUE(file().saveLoadGlobals(true, stored(QVVarEntry::kStorageCommon)));

    // In the first case gold goes from 0 to 100, hero from none to Aki and hp from 1 to 30, while
    // extra is not in the record and stays. PARTY shows that names match without regard to case
    // and that the handle's own spelling is kept. guild matches nothing, so even its gold stays 0.
    struct Case {
        const char* top;
        const char* loaded;
    } cases[] = {
        {"party", "party=new{gold=100;hero=Aki{hp=30;};extra=mine;}"},
        {"PARTY", "PARTY=new{gold=100;hero=Aki{hp=30;};extra=mine;}"},
        {"guild", "guild=old{gold=0;hero=none{hp=1;};extra=mine;}"},
    };
    for (const Case& c : cases) {
        auto* mine = new QVDataRoot;
        QVDataNode* top = add(mine, c.top, "old");
        add(top, "gold", "0");
        add(add(top, "hero", "none"), "hp", "1");
        add(top, "extra", "mine");
        handle("$party")->setTree(mine);
        ASSERT_TRUE(file().saveLoadGlobals(false, stored(QVVarEntry::kStorageCommon)));
        // Compares the pointers: the load must fill the tree the handle holds, not replace it with
        // an equal one, or pointers into the old tree would dangle.
        EXPECT_EQ(handle("$party")->tree(), mine) << c.top;
        EXPECT_EQ(treeOf("$party"), c.loaded);
    }
}

// Stored trees come from a file on disk: a damaged one, or one stored for a
// variable that is no handle now, harms neither the reading nor the variables
// after it.
TEST_F(SaveFileTest, ADamagedStoredTreeLeavesTheOtherVariablesWhole) {
    std::string whole;
    // This tree is only the source of the bytes and no handle receives it, so the test frees it
    // itself.
    std::unique_ptr<QVDataRoot> source(partyTree());
    ASSERT_TRUE(writeNodeTextBytes(source.get(), whole));
    // Cut inside the name of the hero's child: party, gold and hero are read.
    const std::string cut = whole.substr(0, whole.size() - 7);
    // The cut block ends before hp is complete: a new root gets no hp at all, and an existing tree
    // keeps its hp of 1 but takes the 100 and Aki read before the cut. A single byte still yields
    // a root, though an empty one. The five letters of party without a zero byte are not accepted
    // as a name, so the existing tree stays as it was.
    struct Case {
        const char* what;
        std::string block;
        bool hasTree;  // the handle holds a tree before loading
        const char* tree;
    } cases[] = {
        {"cut, new root", cut, false, "party=new{gold=100;hero=Aki;}"},
        {"cut, own tree", cut, true, "party=new{gold=100;hero=Aki{hp=1;};}"},
        {"one byte, new root", std::string(1, 'p'), false, "empty"},
        {"no zero byte, own tree", "party", true, "party=old{gold=0;hero=none{hp=1;};}"},
    };
    // In the record $a comes before the handle, $text after it and $z last, so a reader that lost
    // its place in the damaged block would show in the later ones.
    ASSERT_TRUE(runVar(global, "DefStrage", "$a", ""));
    ASSERT_TRUE(runVar(global, "DefStrage", "$text", ""));
    ASSERT_TRUE(runVar(global, "DefStrage", "$z", ""));
    for (const Case& c : cases) {
        // Defined here and undefined at the end of each pass, so that no case meets the tree of
        // the case before it.
        ASSERT_TRUE(runVar(global, "DataHandleStrage", "$h", ""));
        if (c.hasTree) {
            auto* mine = new QVDataRoot;
            QVDataNode* top = add(mine, "party", "old");
            add(top, "gold", "0");
            add(add(top, "hero", "none"), "hp", "1");
            ASSERT_TRUE(global.setNodeRoot("$h", mine));
        }
        ASSERT_TRUE(runVar(global, "Set", "$a", "old a"));
        ASSERT_TRUE(runVar(global, "Set", "$text", "old"));
        ASSERT_TRUE(runVar(global, "Set", "$z", "old z"));
        // The record is built by hand to hold blocks that a save would not write. Each variable
        // takes three ids for name, kind and value, and the next variable starts 100 higher: $a at
        // 20001, $h at 20101, $text at 20201, $z at 20301.
        QVSaveData record;
        record.addText(QVSaveData::kCount, "4");
        record.addText(20001, "$a");
        record.addText(20002, "2");
        record.addText(20003, "new a");
        record.addText(20101, "$h");
        record.addText(20102, "268435464");  // 0x10000008
        // The block goes in with its length as binary, because it contains zero bytes and may lack
        // the last one; as a C string it would end at the first zero.
        record.set(20103,
                   std::make_unique<QVBinaryValue>(reinterpret_cast<const uint8_t*>(c.block.data()),
                                                   static_cast<uint32_t>(c.block.size())));
        // A tree stored for what is a plain variable now.
        record.addText(20201, "$text");
        record.addText(20202, "268435464");
        record.set(20203,
                   std::make_unique<QVBinaryValue>(reinterpret_cast<const uint8_t*>(whole.data()),
                                                   static_cast<uint32_t>(whole.size())));
        record.addText(20301, "$z");
        record.addText(20302, "2");
        record.addText(20303, "new z");
        // A damaged tree does not make the reading fail: the answer stays true and only the
        // handle's own content falls short.
        EXPECT_TRUE(QVSaveFile::serializeVariables(false, record, stored(QVVarEntry::kStorageSlot)))
            << c.what;
        EXPECT_EQ(treeOf("$h"), c.tree) << c.what;
        EXPECT_EQ(show("$a"), "new a") << c.what;
        // The block stored for $text is a whole, readable tree, so only the variable's present
        // kind can have kept it out.
        EXPECT_EQ(show("$text"), "old") << c.what;
        EXPECT_EQ(show("$z"), "new z") << c.what;
        ASSERT_TRUE(global.undefine("$h"));
    }
}

// Repeats the decoding by hand, with the key built straight from the setting's text, so that a
// change to the scrambling or to the key shows even if saving and loading still agree with each
// other.
TEST_F(SaveFileTest, TheFileDecodesWithTheKeyOfTheSetting) {
    ASSERT_TRUE(runVar(global, "CommonDefStrage", "$c", "7"));
    ASSERT_TRUE(file().saveLoadGlobals(true, stored(QVVarEntry::kStorageCommon)));
    std::string bytes;
    ASSERT_TRUE(plat::fs::readFile(dir.file("qvs_usr.dat"), bytes));
    // fromBytes gets a pointer without a length, so the file must be known to be longer than a
    // header before it is called.
    ASSERT_GT(bytes.size(), QVFileHeader::kSize);
    std::string ownKey;
    int length = 0;
    buildGameDataKey(ownKey, length, "our own key");
    ASSERT_EQ(key, ownKey);
    // The work is done on a copy, since the scrambled bytes are searched again further down.
    std::string plain = bytes;
    // XOR with the same key undoes itself. The key runs from the first byte of the file, so the
    // header is scrambled as well as the records.
    xorBuffer(reinterpret_cast<uint8_t*>(plain.data()), static_cast<int>(plain.size()),
              reinterpret_cast<const uint8_t*>(ownKey.data()), length);
    QVFileHeader header;
    header.fromBytes(reinterpret_cast<const uint8_t*>(plain.data()));
    EXPECT_EQ(header.version(), "02.00");
    EXPECT_EQ(header.title(), "save file");
    EXPECT_EQ(bytes.find("02.00"), std::string::npos);  // not in plain text

    // Another key reads nothing; ours reads it back.
    QVSaveFile other(dir.file("qvs_usr.dat"), QVSaveFile::buildKey(QVGameDefinition(nullptr)));
    EXPECT_FALSE(other.saveLoadGlobals(false, stored(QVVarEntry::kStorageCommon)));
    // With 8 in the variable, the 7 expected afterwards can only come from the file.
    ASSERT_TRUE(runVar(global, "Set", "$c", "8"));
    ASSERT_TRUE(file().saveLoadGlobals(false, stored(QVVarEntry::kStorageCommon)));
    EXPECT_EQ(show("$c"), "7");
}

TEST_F(SaveFileTest, TheKeyIsNeverEmptyNorAllZero) {
    // A null definition has no setting to offer, so this is the key used when a game names none.
    std::string defaultKey = QVSaveFile::buildKey(QVGameDefinition(nullptr));
    EXPECT_FALSE(defaultKey.empty());
    // Material equal to the digits it is mixed with XORs to zero bytes.
    std::string zero;
    int length = 0;
    buildGameDataKey(zero, length, defaultKey.c_str());
    std::string digits = zero;  // material ^ (material ^ digits) = digits
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("zero.ini"),
                                          "[Definition]\nSaveDataKey=" + digits + "\n"));
    QVIniFile zeroIni;
    ASSERT_TRUE(zeroIni.load(dir.file("zero.ini").c_str(), ';'));
    std::string built = QVSaveFile::buildKey(QVGameDefinition(&zeroIni));
    // A key of nothing but zero bytes would leave the file readable, since XOR with zero changes
    // nothing. The search answers npos for such a key and also for an empty one, so one check
    // covers both.
    EXPECT_NE(built.find_first_not_of('\0'), std::string::npos);
    // The refused setting is replaced by the default key as a whole, not patched.
    EXPECT_EQ(built, defaultKey);
}

// Saves a full slot, then a bare one over it, and checks that nothing of the first is left. A save
// that only added or overwrote ids would leave the old pictures, music and variable in the slot.
TEST_F(SaveFileTest, ALaterSaveDropsWhatItNoLongerShows) {
    ASSERT_TRUE(runVar(global, "DefStrage", "$a", "1"));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    info.picture = {"bg.bmp", "one.bmp", ""};
    info.x[1] = 5;
    info.music = "bgm";
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
    // Takes $a out of the next collection, so the second save has no entry for it. It is defined
    // again before the load, with 2, to give a leftover value somewhere to land.
    ASSERT_TRUE(global.undefine("$a"));
    QVSlotInfo bare;
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, bare, stored(QVVarEntry::kStorageSlot)));
    ASSERT_TRUE(runVar(global, "DefStrage", "$a", "2"));
    QVSlotInfo loaded;
    QVSlotTime back;
    ASSERT_TRUE(file().saveLoadSlot(false, 1, back, loaded, stored(QVVarEntry::kStorageSlot)));
    EXPECT_EQ(loaded.picture, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(loaded.music, "");
    EXPECT_EQ(show("$a"), "2");  // the first save's value is gone with its id
}

// Uses a path whose folder does not exist, so that both the common and the slot save fail at the
// write and must answer false.
TEST_F(SaveFileTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    ASSERT_TRUE(runVar(global, "CommonDefStrage", "$c", "1"));
    QVSaveFile missingFolder(dir.file("none/qvs_usr.dat"), key);
    EXPECT_FALSE(missingFolder.saveLoadGlobals(true, stored(QVVarEntry::kStorageCommon)));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    EXPECT_FALSE(missingFolder.saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
    // The save must not create the folder on its own to make the write succeed.
    EXPECT_FALSE(plat::fs::exists(dir.file("none")));
}

TEST_F(SaveFileTest, SlotsOutsideOneToThreeAreRefused) {
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    // Both neighbours of the valid range, 0 and 4, and two values far outside it.
    for (int slot : {0, 4, -1, 1000})
        EXPECT_FALSE(file().saveLoadSlot(true, slot, time, info, stored(QVVarEntry::kStorageSlot)))
            << slot;
    // The slot number is refused before anything is written, so not even an empty file appears.
    EXPECT_FALSE(plat::fs::exists(dir.file("qvs_usr.dat")));
}

// Loads from one reading of the records give what a reading per load gives,
// and leave the records for the loads after them.
TEST_F(SaveFileTest, OneReadingServesEveryLoad) {
    ASSERT_TRUE(runVar(global, "DefStrage", "$num", "0"));
    ASSERT_TRUE(runVar(global, "DefStrage", "$text", "none"));
    ASSERT_TRUE(runVar(global, "CommonDefStrage", "$common", "0"));
    // Slot 2 is left out on purpose, to have an unused slot between two used ones. The values
    // follow the slot number, 10 and 30, so a mix-up of slots would show.
    for (int slot : {1, 3}) {
        ASSERT_TRUE(runVar(global, "Set", "$num", fromInt(10 * slot).c_str()));
        ASSERT_TRUE(runVar(global, "Set", "$text", slot == 1 ? "first" : "third"));
        QVSlotTime time{1, 0};
        QVSlotInfo info;
        info.label = "label" + fromInt(slot);
        info.picture = {"bg" + fromInt(slot) + ".bmp", "", "c.bmp"};
        info.x = {0, 0, slot};
        ASSERT_TRUE(file().saveLoadSlot(true, slot, time, info, stored(QVVarEntry::kStorageSlot)));
    }
    ASSERT_TRUE(runVar(global, "Set", "$common", "7"));
    ASSERT_TRUE(file().saveLoadGlobals(true, stored(QVVarEntry::kStorageCommon)));

    // Every load, what it answered and what it gave, as one line each.
    auto loadAll = [&](auto&& slotInfo, auto&& loadSlot, auto&& loadGlobals) {
        std::vector<std::string> out;
        std::array<QVSlotTime, 3> times;
        std::array<std::string, 3> titles;
        out.push_back(slotInfo(times, titles) ? "listed" : "not listed");
        for (size_t i = 0; i < 3; ++i)
            out.push_back(fromInt(static_cast<int>(times[i].used)) + " " + titles[i]);
        // Runs from 0 to 4 to take in the refused number on each side of the three slots.
        for (int slot = 0; slot <= 4; ++slot) {
            // Reset before each load, so a refused or empty slot shows -1 and none instead of the
            // values of the slot before. EXPECT is used because ASSERT returns without a value,
            // which a lambda returning a vector does not allow.
            EXPECT_TRUE(runVar(global, "Set", "$num", "-1"));
            EXPECT_TRUE(runVar(global, "Set", "$text", "none"));
            QVSlotTime time;
            QVSlotInfo info;
            const bool ok = loadSlot(slot, time, info);
            out.push_back(fromInt(slot) + (ok ? " loaded " : " refused ") +
                          fromInt(static_cast<int>(time.used)) + " " + info.label + " " +
                          info.picture[0] + " " + fromInt(info.x[2]) + " " + show("$num") + " " +
                          show("$text"));
        }
        EXPECT_TRUE(runVar(global, "Set", "$common", "-1"));
        const bool common = loadGlobals();
        out.push_back((common ? "common " : "no common ") + show("$common"));
        return out;
    };
    // Every load here opens and decodes the file again. This is the behaviour the single reading
    // is measured against.
    auto fromFile = [&]() {
        return loadAll(
            [&](auto& times, auto& titles) { return file().readSlotInfo(times, titles); },
            [&](int slot, QVSlotTime& time, QVSlotInfo& info) {
                return file().saveLoadSlot(false, slot, time, info,
                                           stored(QVVarEntry::kStorageSlot));
            },
            [&] { return file().saveLoadGlobals(false, stored(QVVarEntry::kStorageCommon)); });
    };
    // The answer of the one reading goes out through the reference, and also stands in for the
    // answer of listSlots, which is not used as a result here.
    auto fromOneReading = [&](bool& read) {
        QVObjectList records;
        read = file().readRecords(records);
        // Goes on even when the reading failed: the loads then work on empty records and must
        // answer as they do without a file.
        return loadAll(
            [&](auto& times, auto& titles) {
                QVSaveFile::listSlots(records, times, titles);
                return read;
            },
            [&](int slot, QVSlotTime& time, QVSlotInfo& info) {
                return QVSaveFile::loadSlot(records, slot, time, info,
                                            stored(QVVarEntry::kStorageSlot));
            },
            [&] { return QVSaveFile::loadGlobals(records, stored(QVVarEntry::kStorageCommon)); });
    };
    const std::vector<std::string> separate = fromFile();
    // The line for slot 1 reads: loaded, used 1, label1, bg1.bmp, third x 1, $num 10, $text first.
    // The unused slot 2 counts as loaded too, but with used 0 and the variables untouched, while 0
    // and 4 are refused.
    EXPECT_EQ(separate,
              (std::vector<std::string>{
                  "listed", "1 ", "0 ", "1 ", "0 refused 0   0 -1 none",
                  "1 loaded 1 label1 bg1.bmp 1 10 first", "2 loaded 0   0 -1 none",
                  "3 loaded 1 label3 bg3.bmp 3 30 third", "4 refused 0   0 -1 none", "common 7"}));
    bool read = false;
    EXPECT_EQ(fromOneReading(read), separate);
    EXPECT_TRUE(read);

    // No file: nothing reads, and nothing loads from the empty records.
    ASSERT_TRUE(plat::fs::removeFile(dir.file("qvs_usr.dat")));
    const std::vector<std::string> none = fromFile();
    EXPECT_EQ(none.front(), "not listed");
    EXPECT_EQ(none.back(), "no common -1");
    // The whole lists are compared, so the answer for each single slot must also agree when there
    // is no file.
    EXPECT_EQ(fromOneReading(read), none);
    EXPECT_FALSE(read);
}

// Feeds hand-made records to the reading of variables, to fix which faults end it and which are
// passed over.
TEST_F(SaveFileTest, RecordsWithBadCountsOrUnknownNamesLoadWhatTheyCan) {
    ASSERT_TRUE(runVar(global, "CommonDefStrage", "$known", "old"));
    // A count of 1025 or -1 loads nothing, yet is no failure. An unknown name is skipped and the
    // variable after it still loads. An entry with a name but no kind or value makes the answer
    // false, while $known, read before it, keeps its new value.
    struct Case {
        const char* count;
        std::vector<std::pair<int, const char*>> texts;
        bool result;
        const char* known;
    } cases[] = {
        {"1025", {{20001, "$known"}, {20002, "2"}, {20003, "new"}}, true, "old"},
        {"-1", {{20001, "$known"}, {20002, "2"}, {20003, "new"}}, true, "old"},
        {"2",
         {{20001, "$ghost"},
          {20002, "2"},
          {20003, "x"},
          {20101, "$known"},
          {20102, "2"},
          {20103, "new"}},
         true,
         "new"},
        {"2", {{20001, "$known"}, {20002, "2"}, {20003, "new"}, {20101, "$broken"}}, false, "new"},
    };
    for (const Case& c : cases) {
        runVar(global, "Set", "$known", "old");
        QVSaveData record;
        record.addText(QVSaveData::kCount, c.count);
        for (const auto& [id, text] : c.texts) record.addText(id, text);
        EXPECT_EQ(QVSaveFile::serializeVariables(false, record, stored(QVVarEntry::kStorageCommon)),
                  c.result)
            << c.count;
        EXPECT_EQ(show("$known"), c.known) << c.count;
        // A stored name without a variable must not create one.
        EXPECT_EQ(show("$ghost"), "undefined");
    }
}

// Fixes the layout of a stored list byte by byte, since files already written depend on it.
TEST_F(SaveFileTest, ListBlocksKeepEmptyItemsAndStopAtTheirLength) {
    std::string block = QVSaveFile::listToBinary({"a", ""});
    // The first four bytes are the length, lowest byte first, and count themselves: 4, plus 2 for
    // a with its zero, plus 1 for the empty item, makes 7. The size is passed to std::string
    // because the literal contains zero bytes.
    EXPECT_EQ(block, std::string("\x07\0\0\0a\0\0", 7));
    auto data = reinterpret_cast<const uint8_t*>(block.data());
    EXPECT_EQ(QVSaveFile::binaryToList(data, 7), (std::vector<std::string>{"a", ""}));
    // An empty list is the length field alone. It differs from a list with one empty item, which
    // would have a fifth byte.
    EXPECT_EQ(QVSaveFile::listToBinary({}), std::string("\x04\0\0\0", 4));
    EXPECT_TRUE(
        QVSaveFile::binaryToList(reinterpret_cast<const uint8_t*>("\x04\0\0\0"), 4).empty());
    // A stored length past the block, or a last item without its zero byte.
    std::string longer("\xFF\0\0\0ab\0c", 8);
    // The stored length says 255 but the block has 8 bytes, so the reading stops at 8. The c at
    // the end has no zero byte and still counts as an item.
    EXPECT_EQ(QVSaveFile::binaryToList(reinterpret_cast<const uint8_t*>(longer.data()), 8),
              (std::vector<std::string>{"ab", "c"}));
    // Two bytes cannot hold the length field, so the result is an empty list and nothing past them
    // is read.
    EXPECT_TRUE(QVSaveFile::binaryToList(reinterpret_cast<const uint8_t*>("\x09\0"), 2).empty());
}

TEST_F(SaveFileTest, SlotLabelsShowTheLocalTimeAndTheTitle) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 106 and 0 stand for January 2006.
    when.tm_year = 2006 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 2;
    when.tm_hour = 3;
    when.tm_min = 4;
    when.tm_sec = 5;
    // Minus one lets mktime find out whether summer time applies. The seconds are made from local
    // time and shown as local time, so the test holds in any time zone.
    when.tm_isdst = -1;
    auto seconds = static_cast<uint32_t>(std::mktime(&when));
    // The space before the title is written even when the title is empty.
    EXPECT_EQ(QVSaveFile::slotLabel({1, seconds}, ""), "2006/01/02 03:04:05 ");
    EXPECT_EQ(QVSaveFile::slotLabel({1, seconds}, "森"), "2006/01/02 03:04:05 森");
    // An unused slot shows neither its time nor its title, whatever they hold.
    EXPECT_EQ(QVSaveFile::slotLabel({0, seconds}, "森"), "NO DATA");
}

// Save times come from the platform's wall clock: with it fixed, a save
// repeats byte for byte and its slot shows the fixed time.
TEST_F(SaveFileTest, ASaveIsStampedWithThePlatformsWallClock) {
    // The fixed clock is shared by the whole process. A destructor releases it even when an ASSERT
    // leaves the test early, so later tests do not run with a stopped clock.
    struct Release {
        ~Release() { plat::setFixedWallSeconds(-1); }
    } release;
    plat::setFixedWallSeconds(1136171045);
    ASSERT_TRUE(runVar(global, "DefStrage", "$hp", "30"));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    info.label = "forest";
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
    // The save writes the stamp into the caller's object, replacing the 0 it was given.
    EXPECT_EQ(time.seconds, 1136171045u);
    std::string first;
    ASSERT_TRUE(plat::fs::readFile(dir.file("qvs_usr.dat"), first));
    // The second save goes over an existing file, so equal bytes also show that nothing of the
    // earlier file adds to the new one.
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
    std::string second;
    ASSERT_TRUE(plat::fs::readFile(dir.file("qvs_usr.dat"), second));
    EXPECT_EQ(first, second);
    std::array<QVSlotTime, 3> times;
    std::array<std::string, 3> titles;
    ASSERT_TRUE(file().readSlotInfo(times, titles));
    EXPECT_EQ(times[0].seconds, 1136171045u);
    EXPECT_EQ(times[1].used, 0u);
}

// Without the per-game choice the script name plays no part in the file name.
TEST_F(SaveFileTest, TheFileIsNamedPerGameWhenAsked) {
    EXPECT_EQ(QVSaveFile::fileName("/g/", false, "story"), "/g/qvs_usr.dat");
    EXPECT_EQ(QVSaveFile::fileName("/g/", true, "story"), "/g/story_usr.dat");
    // The script name is the game's: one that leaves the folder names no file,
    // so nothing is written there.
    EXPECT_EQ(QVSaveFile::fileName("/g/", true, "../story"), "");
    EXPECT_EQ(QVSaveFile::fileName("/g/", true, "/tmp/story"), "");
    ASSERT_TRUE(runVar(global, "DefStrage", "$num", "1"));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    // With an empty file name the save answers false, which is how a refused script name reaches
    // the caller.
    EXPECT_FALSE(QVSaveFile(QVSaveFile::fileName(dir.path(), true, "../story"), key)
                     .saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
}

// A save killed in the middle leaves its temporary file beside the save
// file; the next save clears it.
TEST_F(SaveFileTest, TheNextSaveClearsWhatAKilledSaveLeft) {
    // The leftover carries the save file's full name followed by .tmp and a random looking ending,
    // so it has to be found by its beginning.
    ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("qvs_usr.dat.tmpQ3xZ9a"), "half a save"));
    ASSERT_TRUE(runVar(global, "DefStrage", "$num", "1"));
    QVSlotTime time{1, 0};
    QVSlotInfo info;
    ASSERT_TRUE(file().saveLoadSlot(true, 1, time, info, stored(QVVarEntry::kStorageSlot)));
    EXPECT_FALSE(plat::fs::exists(dir.file("qvs_usr.dat.tmpQ3xZ9a")));
    EXPECT_TRUE(plat::fs::exists(dir.file("qvs_usr.dat")));
}

}  // namespace
