// Data statements over real trees: loaded through the XML node library in a
// game folder or rebuilt from stored text, read, written, copied, removed,
// counted and saved, with the notices that watcher windows receive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/data/QVDataExec.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "script/QVGameParamData.h"
#include "script/QVNodeText.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Built beside the script tests: qvget_datanode over an outline format (one
// "name=value" a line, two blanks per level), and no qvsave_datanode.
const std::string kTestNodeLibrary =
    std::string(QV_TEST_BINARY_DIR) + "/script/tests/nodelib/qvp_testnode.so";

// Two heroes make index 1 differ from the default place: "party/hero" is Aki and "party/hero[1]"
// is Ben. The top node has three children, and a hero has both a value of its own and a child.
constexpr const char* kParty =
    "<party><hero>Aki<hp>30</hp></hero><hero>Ben<hp>12</hp></hero><gold>100</gold></party>";

// What one change message carried, copied out so that tests can check it after the message and its
// tree are gone.
struct Notice {
    plat::WPARAM code;
    std::string path;
    int changeLine;
};

// A window that records change notices in order of arrival. The fixture makes two: screen acts as
// the sender of each statement, and watcher as another window that looks at a tree.
class Watcher : public plat::Window {
public:
    std::vector<Notice> notices;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        // Other messages return with handled untouched, so that flag keeps the value it came with.
        if (msg != WM_QV_NODECHANGED) return 0;
        handled = true;
        // The message hands over a QVNodeWatch made for this receiver, and the unique_ptr frees it
        // once the notice is recorded.
        std::unique_ptr<QVNodeWatch> copy(reinterpret_cast<QVNodeWatch*>(lp));
        // The change line is stored in the tree, not in the message, so it is read now, before
        // another statement can alter it. Without a tree it is recorded as -1.
        notices.push_back({wp, copy->path, copy->root ? copy->root->changeLine : -1});
        return 1;
    }
};

// A statement as the script reader and the check leave it (Update defaults).
std::unique_ptr<QVGameParamData> statement(const Params& params) {
    auto s = std::make_unique<QVGameParamData>();
    // Defaults go in first so that the given parameters overwrite them. A statement without Update
    // therefore notifies with code 1.
    s->registerDefaults();
    std::vector<std::string> names;
    for (const auto& [name, value] : params) {
        EXPECT_TRUE(s->setTextByName(name.c_str(), value.c_str())) << name << "=" << value;
        // checkParams gets the names that were written out in the statement, apart from the values
        // that came from defaults.
        names.push_back(name);
    }
    std::string error;
    EXPECT_TRUE(s->checkParams(names, &error)) << error;
    return s;
}

// Holds one game folder, one scope and one executor per test. Statements run through run() and
// change the scope, and the tests then read the trees, the variables, the trace and the two
// windows' notices.
class DataExec : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless backend lets windows be created without a display. It must be up before the
        // two windows are made below.
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        std::string bytes;
        ASSERT_TRUE(
            plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/qvp_xmlnode.so", bytes))
            << "the XML node library is built with the program";
        // Statements ask for "qvp_xmlnode.dll" while the file here ends in ".so", so each load
        // also passes through the mapping of library names.
        ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("qvp_xmlnode.so"), bytes));
        ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("party.xml"), kParty));
        // Four data handles are declared without a tree. Tests fill them with Create or Ref, and
        // an untouched one serves as the empty handle.
        for (const char* h : {"$a", "$b", "$v", "$w"})
            ASSERT_TRUE(runVar(*scope, "DataHandle", h, ""));
        // $n holds a number and $t a text, which lets the tests see that a statement writing to a
        // variable keeps its kind.
        ASSERT_TRUE(runVar(*scope, "Def", "$n", "0"));
        ASSERT_TRUE(runVar(*scope, "Def", "$t", "t"));
        ASSERT_TRUE(scope->define(0, "$file", "party.xml", nullptr, nullptr));
        // Three items, one fewer than the four nodes the pairwise Set test writes to.
        ASSERT_TRUE(runVar(*scope, "List", "$l", "x;y;z"));
        plat::WindowParams p;
        p.style = plat::WS_POPUP;
        p.rect = {0, 0, 4, 4};
        ASSERT_TRUE(screen.create(p));
        ASSERT_TRUE(watcher.create(p));
    }
    void TearDown() override {
        scope.reset();  // trees go before the libraries whose code they run
        exec.reset();
        // Both windows are destroyed while the backend they were created on is still up.
        screen.destroyWindow();
        watcher.destroyWindow();
        plat::Ui::shutdown();
    }

    // A built library copied into the game folder under name.
    void copyLibrary(const std::string& built, const std::string& name) {
        // A failed ASSERT here leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        std::string bytes;
        ASSERT_TRUE(plat::fs::readFile(built, bytes)) << built;
        ASSERT_TRUE(plat::fs::writeFileAtomic(game.file(name), bytes));
    }
    // The screen window is passed as the sender. The line number ends up as the tree's changeLine,
    // which a notice reports.
    void run(const Params& params, int line = 7) {
        auto s = statement(params);
        exec->execData({*scope, game.path(), screen.handle()}, *s, line);
    }
    // Runs a Create through the XML library. The source may be a file name, a variable or XML
    // text.
    void load(const std::string& handle, const std::string& source = "party.xml") {
        run({{"Mode", "Create"},
             {"Handle", handle},
             {"DllName", "qvp_xmlnode.dll"},
             {"SrcName", source}});
    }
    // The cast does not check the kind of value, so pass only names declared as data handles. Null
    // means the name is unknown or the handle holds no tree.
    QVDataRoot* tree(const std::string& handle) {
        QVVarValue* value = scope->findComplexValue(handle);
        return value ? static_cast<QVVarNode*>(value)->tree() : nullptr;
    }
    std::string valueAt(const std::string& handle, const std::string& path) {
        QVDataRoot* root = nullptr;
        QVDataNode* node = nullptr;
        if (!scope->findNode(handle, path, root, node)) return "<none>";
        return node->getValue();
    }
    // Counts by running a real Count statement, so $n is overwritten. A test that later uses $n as
    // data gets this number.
    int count(const std::string& handle, const std::string& path) {
        run({{"Mode", "Count"}, {"Handle", handle}, {"Path", path}, {"CountVar", "$n"}});
        return scope->find("$n")->number;
    }
    int lastErr() { return scope->find("$LastErrNo")->number; }

    TraceCapture trace;
    ScratchDir game;
    // Declared before scope so that, members being destroyed in reverse, the trees still go before
    // the libraries even when TearDown has not reset them.
    std::unique_ptr<QVDataExec> exec = std::make_unique<QVDataExec>();
    std::unique_ptr<QVVarTable> scope = std::make_unique<QVVarTable>(nullptr, nullptr);
    Watcher screen;
    Watcher watcher;
};

TEST_F(DataExec, CreateLoadsThroughTheLibraryOnceKept) {
    load("$a", "$file");  // a variable's value names the file, in the game folder
    ASSERT_NE(tree("$a"), nullptr);
    EXPECT_TRUE(tree("$a")->isXml());
    EXPECT_TRUE(trace.contains("success. create node=$a"));
    EXPECT_EQ(valueAt("$a", "party/hero[1]"), "Ben");
    load("$b", kParty);  // XML text goes to the library as it stands
    EXPECT_EQ(valueAt("$b", "party/gold"), "100");
    // Both Creates used the same path, so the second found the module in the cache and no second
    // entry was added.
    EXPECT_EQ(exec->libraries().size(), 1u);

    // A handle that already holds a tree refuses another Create, and the first tree must still be
    // readable afterwards.
    load("$a");
    EXPECT_TRUE(trace.contains("failed. set node=$a"));
    EXPECT_EQ(valueAt("$a", "party/hero[1]"), "Ben");
}

TEST_F(DataExec, CreateRefusals) {
    run({{"Mode", "Create"},
         {"Handle", "$a"},
         {"DllName", "missing.dll"},
         {"SrcName", "party.xml"}});
    EXPECT_TRUE(trace.contains("dll file not found. path=" + game.path() + "/missing.dll"));
    // A library without the export is let go again.
    std::string bytes;
    ASSERT_TRUE(
        plat::fs::readFile(std::string(QV_TEST_BINARY_DIR) + "/game/libqvplatform.so", bytes));
    // This is a genuine library that opens without trouble, so the statement gets as far as the
    // search for the export and fails there.
    ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("other.so"), bytes));
    run({{"Mode", "Create"}, {"Handle", "$a"}, {"DllName", "other.so"}, {"SrcName", "party.xml"}});
    EXPECT_TRUE(trace.contains("func address not found. name=qvget_datanode"));
    EXPECT_EQ(exec->libraries().size(), 0u);
    // Here the library and its export are found, and only the missing source file keeps the handle
    // empty.
    load("$a", "nothing.xml");
    load("$t");  // not a handle
    EXPECT_EQ(tree("$a"), nullptr);
    EXPECT_TRUE(trace.contains("failed. set node=$t"));
}

TEST_F(DataExec, StoredTreeNeedsNoLibrary) {
    auto root = std::make_unique<QVDataRoot>();
    // addChild passes the nodes to the tree, so root is the only owner the test has to hold.
    auto* top = new QVDataNode("T");
    root->addChild(top);
    auto* a = new QVDataNode("A");
    a->setValue("1");
    top->addChild(a);
    std::string bytes;
    ASSERT_TRUE(writeNodeTextBytes(root.get(), bytes));
    // Neither the library nor the source file exists in the game folder. A readable "T/A"
    // afterwards shows that the tree came from the embedded bytes alone.
    auto s = statement({{"Mode", "Create"},
                        {"Handle", "$a"},
                        {"DllName", "none.dll"},
                        {"SrcName", "none.xml"},
                        {"Option", "store"}});
    s->setEmbeddedTree(bytes);
    exec->execData({*scope, game.path(), screen.handle()}, *s, 3);
    EXPECT_EQ(valueAt("$a", "T/A"), "1");
    EXPECT_FALSE(tree("$a")->isXml());

    // A stored tree that is cut short is not handed over half built.
    s->setEmbeddedTree(bytes.substr(0, bytes.size() - 3));
    exec->execData({*scope, game.path(), screen.handle()}, *s, 3);
    EXPECT_EQ(tree("$b"), nullptr);

    // The library is present and has the save export, so the refusal comes from the tree, which is
    // not an XML one. The script sees the refusal code and no file appears.
    run({{"Mode", "Save"},
         {"Handle", "$a"},
         {"DllName", "qvp_xmlnode.dll"},
         {"SaveName", "o.xml"}});
    EXPECT_TRUE(trace.contains("not support. save function."));
    EXPECT_EQ(lastErr(), QVDataExec::kSaveRefused);
    EXPECT_FALSE(plat::fs::exists(game.file("o.xml")));
}

TEST_F(DataExec, SetWritesAndNotifiesWithTheChangedPath) {
    load("$a");
    tree("$a")->watch(watcher.handle(), true);
    // Both windows watch the tree, but screen is also the sender of the statements, so its list
    // must stay empty.
    tree("$a")->watch(screen.handle(), true);  // the sender is never told
    // The variable is replaced by its value, so "0" is written. Update is not given and its
    // default makes the code 1, while the 11 comes back as the change line.
    run({{"Mode", "Set"}, {"Handle", "$a"}, {"Path", "party/hero/hp"}, {"Data", "$n"}}, 11);
    run({{"Mode", "Set"},
         {"Handle", "$a"},
         {"Path", "party/hero[1]"},
         {"Data", "Bo"},
         {"Update", "2"}});
    // Update 0 still writes the value but sends no notice.
    run({{"Mode", "Set"},
         {"Handle", "$a"},
         {"Path", "party/gold"},
         {"Data", "5"},
         {"Update", "0"}});
    // No node matches this path, so nothing is written or sent. That leaves two notices from four
    // statements.
    run({{"Mode", "Set"}, {"Handle", "$a"}, {"Path", "party/none"}, {"Data", "5"}});
    EXPECT_EQ(valueAt("$a", "party/hero/hp"), "0");
    EXPECT_EQ(valueAt("$a", "party/hero[1]"), "Bo");
    EXPECT_EQ(valueAt("$a", "party/gold"), "5");
    ASSERT_EQ(watcher.notices.size(), 2u);
    EXPECT_EQ(watcher.notices[0].code, 1u);
    EXPECT_EQ(watcher.notices[0].path, "/party/hero/hp[0]");
    EXPECT_EQ(watcher.notices[0].changeLine, 11);
    EXPECT_EQ(watcher.notices[1].code, 2u);
    EXPECT_EQ(watcher.notices[1].path, "/party/hero[1]");
    EXPECT_TRUE(screen.notices.empty());
}

TEST_F(DataExec, SetAllTakesListItemsPairwise) {
    load("$a", "<T><i>1</i><i>2</i><i>3</i><i>4</i></T>");
    // Items go to nodes by position: x, y and z replace 1, 2 and 3, and the fourth node keeps its
    // 4 because the list has run out.
    run({{"Mode", "Set"}, {"Handle", "$a"}, {"Path", "T/i"}, {"Target", "All"}, {"Data", "$l"}});
    EXPECT_EQ(valueAt("$a", "T/i"), "x");
    EXPECT_EQ(valueAt("$a", "T/i[2]"), "z");
    EXPECT_EQ(valueAt("$a", "T/i[3]"), "4");
    // A plain text is not paired off like a list, so the fourth node receives it too.
    run({{"Mode", "Set"}, {"Handle", "$a"}, {"Path", "T/i"}, {"Target", "All"}, {"Data", "$t"}});
    EXPECT_EQ(valueAt("$a", "T/i[3]"), "t");
}

TEST_F(DataExec, GetReadsIntoVariablesAndLists) {
    load("$a");
    // The value read is the text "30", but $n stays a number variable.
    run({{"Mode", "Get"}, {"Handle", "$a"}, {"Path", "party/hero/hp"}, {"Var", "$n"}});
    EXPECT_EQ(show(scope->find("$n")), "num 30");
    // A list variable takes the value of both matching heroes, and its old items x, y and z are
    // gone. The hp children do not show up in the values.
    run({{"Mode", "Get"}, {"Handle", "$a"}, {"Path", "party/hero"}, {"Var", "$l"}});
    EXPECT_EQ(itemsOf(*scope, "$l"), (std::vector<std::string>{"Aki", "Ben"}));
    // With no match the variable keeps what it had, rather than being emptied.
    run({{"Mode", "Get"}, {"Handle", "$a"}, {"Path", "party/none"}, {"Var", "$t"}});
    EXPECT_EQ(show(scope->find("$t")), "text 't'");
}

TEST_F(DataExec, CloneAppendsCopiesNamedByTheirNewPlace) {
    load("$a");
    // The shelf already holds a hero at index 0, so the two copies land at 1 and 2.
    load("$b", "<store><shelf><hero>Old</hero></shelf></store>");
    tree("$b")->watch(watcher.handle(), true);
    run({{"Mode", "Clone"},
         {"Handle", "$b"},
         {"Path", "store/shelf"},
         {"SrcHandle", "$a"},
         {"SrcPath", "party/hero"},
         {"Target", "All"}});
    EXPECT_EQ(valueAt("$b", "store/shelf/hero[2]"), "Ben");
    // A copy brings its children along: the hp of Aki is found under the new place.
    EXPECT_EQ(valueAt("$b", "store/shelf/hero[1]/hp"), "30");
    // One notice is sent per copy, with 0x10000 for added plus the default Update of 1, and each
    // names the copy by its place in the destination tree.
    ASSERT_EQ(watcher.notices.size(), 2u);
    EXPECT_EQ(watcher.notices[0].code, 0x10001u);
    EXPECT_EQ(watcher.notices[0].path, "/store/shelf/hero[1]");
    EXPECT_EQ(watcher.notices[1].path, "/store/shelf/hero[2]");

    // The empty path means the top node, which takes no clones. The count below confirms that no
    // gold was added.
    run({{"Mode", "Clone"},
         {"Handle", "$b"},
         {"Path", ""},
         {"SrcHandle", "$a"},
         {"SrcPath", "party/gold"}});
    EXPECT_TRUE(trace.contains("into root node. error! fullpath=/store"));
    EXPECT_EQ(count("$b", "store/gold"), 0);

    // The copies live on in the saved file after their source is gone.
    scope->undefine("$a");
    run({{"Mode", "Save"},
         {"Handle", "$b"},
         {"DllName", "qvp_xmlnode.dll"},
         {"SaveName", "b.xml"}});
    EXPECT_EQ(lastErr(), 0);
    // Reading the saved file into a fresh handle checks what was written, down to Ben's hp of 12
    // in the last copy.
    load("$w", "b.xml");
    EXPECT_EQ(valueAt("$w", "store/shelf/hero[2]/hp"), "12");
}

TEST_F(DataExec, RemoveDetachesAndTellsOnce) {
    load("$a");
    tree("$a")->watch(watcher.handle(), true);
    run({{"Mode", "Remove"},
         {"Handle", "$a"},
         {"Path", "party/hero"},
         {"Target", "All"},
         {"Update", "3"}});
    EXPECT_EQ(count("$a", "party/hero"), 0);
    EXPECT_TRUE(trace.contains("remove all. handle=$a, path=party/hero, count=2"));
    // The second was renumbered when the first went.
    EXPECT_EQ(trace.count("success delete node. fullpath=/party/hero"), 2u);
    // Two nodes went but a single notice arrives. Its code is 0x20000 for removed plus Update 3,
    // and its path is the one the first hero had before the removal.
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0].code, 0x20003u);
    EXPECT_EQ(watcher.notices[0].path, "/party/hero");

    // The top node cannot be removed: the attempt is traced, sends no notice and leaves the tree
    // with its first child.
    run({{"Mode", "Remove"}, {"Handle", "$a"}, {"Path", ""}});
    EXPECT_TRUE(trace.contains("into root node. error! fullpath=/party"));
    EXPECT_EQ(watcher.notices.size(), 1u);
    EXPECT_NE(tree("$a")->getFirstChild(), nullptr);
}

// A view whose node goes is emptied, also one reached only through another
// view; views elsewhere in the tree stay.
TEST_F(DataExec, RemoveEmptiesTheViewsItWouldLeaveDangling) {
    load("$a");
    run({{"Mode", "Ref"}, {"Handle", "$v"}, {"SrcHandle", "$a"}, {"Path", "party/hero[1]"}});
    // Paths through a view start at the node it shows, so "hero/hp" here means the hp of the
    // second hero in $a.
    run({{"Mode", "Ref"}, {"Handle", "$w"}, {"SrcHandle", "$v"}, {"Path", "hero/hp"}});
    run({{"Mode", "Ref"}, {"Handle", "$b"}, {"SrcHandle", "$a"}, {"Path", "party/gold"}});
    ASSERT_EQ(valueAt("$w", ""), "12");
    tree("$a")->watch(watcher.handle(), true);
    // $v shows the removed hero itself and $w a node below it, so both are emptied. $b shows gold,
    // outside that subtree, and keeps its 100.
    run({{"Mode", "Remove"}, {"Handle", "$a"}, {"Path", "party/hero[1]"}});
    EXPECT_EQ(tree("$v"), nullptr);
    EXPECT_EQ(tree("$w"), nullptr);
    EXPECT_EQ(valueAt("$b", ""), "100");
    EXPECT_EQ(watcher.notices.size(), 1u);

    // Removing a view's own node through that view: the notice still reaches
    // the source's watchers.
    run({{"Mode", "Ref"}, {"Handle", "$v"}, {"SrcHandle", "$a"}, {"Path", "party/hero"}});
    // The lookup returns the tree of $v, which is itself about to go. The notice has to move on to
    // the tree of $a, where watcher is registered.
    run({{"Mode", "Remove"}, {"Handle", "$v"}, {"Path", ""}});
    EXPECT_EQ(tree("$v"), nullptr);
    EXPECT_EQ(count("$a", "party/hero"), 0);
    ASSERT_EQ(watcher.notices.size(), 2u);
    EXPECT_EQ(watcher.notices[1].path, "/party/hero");

    // Through a view of a view of the same node: all three views of it go,
    // and the notice reaches the source's watchers.
    run({{"Mode", "Ref"}, {"Handle", "$v"}, {"SrcHandle", "$a"}, {"Path", "party/gold"}});
    // $b still views gold from the first part of this test, so gold now has three views: $b and $v
    // directly, and $w through $v.
    run({{"Mode", "Ref"}, {"Handle", "$w"}, {"SrcHandle", "$v"}, {"Path", "gold"}});
    run({{"Mode", "Remove"}, {"Handle", "$w"}, {"Path", ""}});
    for (const char* view : {"$b", "$v", "$w"}) EXPECT_EQ(tree(view), nullptr) << view;
    EXPECT_EQ(count("$a", "party/gold"), 0);
    ASSERT_EQ(watcher.notices.size(), 3u);
    // From the tree of $w the notice passes two views before it reaches $a, and the path is the
    // one in the owning tree.
    EXPECT_EQ(watcher.notices[2].path, "/party/gold");
}

TEST_F(DataExec, CreateNodeAddsUnderTheParent) {
    load("$a");
    tree("$a")->watch(watcher.handle(), true);
    run({{"Mode", "CreateNode"},
         {"Handle", "$a"},
         {"Path", "party/hero[1]"},
         {"NodeName", "mp"},
         {"Data", "$n"}});
    EXPECT_EQ(valueAt("$a", "party/hero[1]/mp"), "0");
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0].code, 0x10001u);
    // The notice names the parent that gained a child and not the new node, unlike Clone, which
    // names each copy.
    EXPECT_EQ(watcher.notices[0].path, "/party/hero[1]");
    // Three statements that create nothing: an empty name, a name with a blank in it and a parent
    // that does not exist. The notice count and the three children of party stay as they were.
    run({{"Mode", "CreateNode"}, {"Handle", "$a"}, {"Path", "party"}, {"NodeName", ""}});
    run({{"Mode", "CreateNode"}, {"Handle", "$a"}, {"Path", "party"}, {"NodeName", "bad name"}});
    run({{"Mode", "CreateNode"}, {"Handle", "$a"}, {"Path", "party/none"}, {"NodeName", "x"}});
    EXPECT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(tree("$a")->getFirstChild()->getChildCount(), 3);
}

TEST_F(DataExec, CountStoresTheNumberFound) {
    load("$a");
    EXPECT_EQ(count("$a", "party/hero"), 2);
    EXPECT_EQ(count("$a", "party/hero[1]/hp"), 1);
    // Count stores its result as text in the variable's own kind, so the text variable shows '2'
    // and not the number 2.
    run({{"Mode", "Count"}, {"Handle", "$a"}, {"Path", "party/hero"}, {"CountVar", "$t"}});
    EXPECT_EQ(show(scope->find("$t")), "text '2'");
    // No match is a valid result: 0 is stored, where Get would leave the variable alone.
    EXPECT_EQ(count("$a", "party/none"), 0);
    // Count writes only to variables that exist and does not define the one it was given.
    run({{"Mode", "Count"}, {"Handle", "$a"}, {"Path", "party/hero"}, {"CountVar", "$undefined"}});
    EXPECT_EQ(scope->find("$undefined"), nullptr);
}

TEST_F(DataExec, SaveResultReachesTheScript) {
    load("$a");
    run({{"Mode", "Set"}, {"Handle", "$a"}, {"Path", "party/gold"}, {"Data", "7"}});
    // Starting from 9 proves that the 0 checked below was set by the save and not left over.
    ASSERT_TRUE(runVar(*scope, "", "$LastErrNo", "9"));
    run({{"Mode", "Save"},
         {"Handle", "$a"},
         {"DllName", "qvp_xmlnode.dll"},
         {"SaveName", "$file"}});
    EXPECT_EQ(lastErr(), 0);
    EXPECT_TRUE(trace.contains("success save. file=" + game.path() + "/party.xml"));
    // The save went over party.xml, the file the tree came from, so loading it again must show the
    // changed gold.
    load("$b");
    EXPECT_EQ(valueAt("$b", "party/gold"), "7");

    struct Case {
        const char* what;
        const char* handle;
        const char* dll;
        const char* file;
        int expected;
        const char* traced;
    };
    // A folder with the name of the target file makes the write itself fail. The library's own
    // error 4 then reaches the script, in contrast to the 1 of a refusal made before the library
    // is called.
    ASSERT_TRUE(plat::fs::makeDirectory(game.file("taken")));
    for (const Case& c : {
             Case{"write fails", "$a", "qvp_xmlnode.dll", "taken", 4, "save failed. err=4"},
             Case{"no library", "$a", "none.dll", "x.xml", 1, "dll file not found. path=none.dll"},
             Case{"empty handle", "$w", "qvp_xmlnode.dll", "x.xml", 1,
                  "node not found. var=$w, path="},
         }) {
        // Set back to 0 before each case so that the expected error cannot come from the case
        // before.
        ASSERT_TRUE(runVar(*scope, "", "$LastErrNo", "0"));
        run({{"Mode", "Save"}, {"Handle", c.handle}, {"DllName", c.dll}, {"SaveName", c.file}});
        EXPECT_EQ(lastErr(), c.expected) << c.what;
        EXPECT_TRUE(trace.contains(c.traced)) << c.what;
    }
}

// A library that makes trees but has no save export: the Save stops at the
// export, the script sees 1, and a library the cache holds stays loaded for
// the trees it made.
TEST_F(DataExec, SaveThroughALibraryWithoutTheSaveExport) {
    ASSERT_NO_FATAL_FAILURE(copyLibrary(kTestNodeLibrary, "qvp_testnode.so"));
    // Two blanks put gold one level below party in the outline format.
    ASSERT_TRUE(plat::fs::writeFileAtomic(game.file("party.txt"), "party\n  gold=100\n"));
    // Sets the error number to 0 first, so that the refusal code seen after the call belongs to
    // this Save.
    auto save = [&](const char* handle) {
        ASSERT_TRUE(runVar(*scope, "", "$LastErrNo", "0"));
        run({{"Mode", "Save"},
             {"Handle", handle},
             {"DllName", "qvp_testnode.dll"},
             {"SaveName", "o.xml"}});
    };
    const std::string missing = "func address not found. name=qvsave_datanode";

    load("$a");  // a tree the XML library could save
    save("$a");
    EXPECT_EQ(trace.count(missing), 1u);
    EXPECT_EQ(lastErr(), QVDataExec::kSaveRefused);
    EXPECT_EQ(exec->libraries().size(), 1u);  // the library loaded for the Save was let go
    // The export is looked for before the tree is examined, so the check on the kind of tree is
    // not reached.
    EXPECT_FALSE(trace.contains("not support. save function."));
    EXPECT_FALSE(plat::fs::exists(game.file("o.xml")));

    // Create finds the export it needs and keeps the library, giving two cache entries. The next
    // Save therefore meets a module that was loaded earlier and must not be closed.
    run({{"Mode", "Create"},
         {"Handle", "$b"},
         {"DllName", "qvp_testnode.dll"},
         {"SrcName", "party.txt"}});
    ASSERT_EQ(valueAt("$b", "party/gold"), "100");
    ASSERT_EQ(exec->libraries().size(), 2u);
    save("$b");
    EXPECT_EQ(trace.count(missing), 2u);
    EXPECT_EQ(lastErr(), QVDataExec::kSaveRefused);
    // Still cached and loaded: the tree's code lives in it until the end.
    EXPECT_EQ(exec->libraries().size(), 2u);
    // Writing to the tree runs code of the library that made it, which works only if the refused
    // Save left that library loaded.
    run({{"Mode", "Set"}, {"Handle", "$b"}, {"Path", "party/gold"}, {"Data", "5"}});
    EXPECT_EQ(valueAt("$b", "party/gold"), "5");
    EXPECT_FALSE(plat::fs::exists(game.file("o.xml")));
}

TEST_F(DataExec, RefTracesTheHandleAndItsSource) {
    load("$a");
    ASSERT_TRUE(runVar(*scope, "DataHandle", "$c", ""));
    struct Case {
        const char* handle;
        const char* source;
        const char* path;
        const char* shows;  // the handle's top value after a link; null: refused
    };
    // The cases run in order in one scope and build on each other: the second needs the view made
    // by the first, and the third points $v elsewhere, which also ends $w.
    for (const Case& c : {
             Case{"$v", "$a", "party/hero[1]", "Ben"},
             Case{"$w", "$v", "hero/hp", "12"},      // a view of a view
             Case{"$v", "$a", "party/gold", "100"},  // a view is pointed elsewhere
             Case{"$c", "$a", "party/none", nullptr},
             Case{"$c", "$b", "party", nullptr},  // the source holds no tree
             Case{"$c", "$t", "party", nullptr},  // the source is no handle
             Case{"$a", "$v", "gold", nullptr},   // the handle owns its tree
         }) {
        SCOPED_TRACE(std::string(c.handle) + " " + c.path);
        const std::string success =
            std::string("success. set handle=") + c.handle + ", ref handle=" + c.source;
        // The trace keeps growing over the cases, so each one compares with the count before its
        // own statement: one more line for a link, none for a refusal.
        const size_t before = trace.count(success);
        run({{"Mode", "Ref"}, {"Handle", c.handle}, {"SrcHandle", c.source}, {"Path", c.path}});
        EXPECT_EQ(trace.count(success), before + (c.shows ? 1 : 0));
        if (c.shows) {
            EXPECT_EQ(valueAt(c.handle, ""), c.shows);
        }
    }
    // The view $w looked through went when $v was pointed elsewhere.
    EXPECT_EQ(valueAt("$w", ""), "<none>");
    EXPECT_EQ(tree("$c"), nullptr);
    // The refused Ref left $a as the owner of its tree, with the contents still readable.
    EXPECT_TRUE(tree("$a")->ownsTree());
    EXPECT_EQ(valueAt("$a", "party/gold"), "100");
}

TEST_F(DataExec, NodeLibraryArgs) {
    struct Case {
        const char* given;
        bool inside;
        std::string expected;
    };
    // File names are joined to the folder "G", and XML text is passed through as it is. A refused
    // name is joined all the same, which gives "G//abs/x.xml", so callers must go by the returned
    // bool and not by the text.
    for (const Case& c : {Case{"d.xml", true, "G/d.xml"}, Case{"$file", true, "G/party.xml"},
                          Case{"<r/>", true, "<r/>"}, Case{"C:\\x.xml", false, "G/C:\\x.xml"},
                          Case{"/abs/x.xml", false, "G//abs/x.xml"},
                          Case{"../x.xml", false, "G/../x.xml"}}) {
        std::string text = c.given;
        EXPECT_EQ(QVDataExec::nodeLibraryArgs({*scope, "G", 0}, text), c.inside) << c.given;
        EXPECT_EQ(text, c.expected) << c.given;
    }
}

// Libraries, sources and saved files of data statements stay in the game
// folder: a name that leaves it is traced and fails as a missing file does,
// and nothing is read or written outside.
TEST_F(DataExec, NamesThatLeaveTheGameFolderAreRefused) {
    ScratchDir outside;
    std::string library;
    ASSERT_TRUE(plat::fs::readFile(game.file("qvp_xmlnode.so"), library));
    // The files outside are a working library and a readable tree, so a Create that fails below
    // fails because of where the name leads and not because of what is there.
    ASSERT_TRUE(plat::fs::writeFileAtomic(outside.file("outside.so"), library));
    ASSERT_TRUE(plat::fs::writeFileAtomic(outside.file("party.xml"), kParty));
    ASSERT_TRUE(plat::fs::makeDirectory(game.file("sub")));
    // Three kinds of link are needed: one to a folder, one to an existing file and one to a file
    // that does not exist, which a write could bring into being.
    ASSERT_TRUE(plat::fs::makeLink(outside.path(), game.file("sub/out")));
    ASSERT_TRUE(plat::fs::makeLink(outside.file("party.xml"), game.file("linked.xml")));
    ASSERT_TRUE(plat::fs::makeLink(outside.file("none.xml"), game.file("dangling.xml")));
    // Builds the way from the game folder to the other one, assuming both scratch folders share a
    // parent: for an outside folder ending in "/b" it gives "../b/".
    const std::string up = "../" + plat::fs::fromNative(
                                       outside.path().substr(outside.path().rfind('/') + 1)) +
                           "/";
    // The line that names a refused name, and why: these names are rooted,
    // start with "..", or lead through a link.
    auto refused = [](const std::string& name) {
        // The expected reason is chosen from the first character alone, which is enough for the
        // names used in this test: '/' is rooted, '.' begins "..", and the rest go through a link.
        return "name outside the game folder refused. name=" + name + " (" +
               (name[0] == '/'   ? "rooted or with a drive"
                : name[0] == '.' ? "a \"..\" part"
                                 : "a link leading out of the folder") +
               ")";
    };

    // Libraries: "dll file not found", as for a missing one.
    for (const std::string& dll : {up + "outside.dll", outside.file("outside.dll"),
                                   std::string("sub/out/outside.dll")}) {
        run({{"Mode", "Create"}, {"Handle", "$a"}, {"DllName", dll}, {"SrcName", "x.xml"}});
        EXPECT_TRUE(trace.contains(refused(dll))) << dll;
        EXPECT_EQ(tree("$a"), nullptr) << dll;
    }
    // Refused names are not opened, so nothing has entered the cache yet.
    EXPECT_EQ(exec->libraries().size(), 0u);

    // Sources: no tree.
    for (const std::string& src : {up + "party.xml", outside.file("party.xml"),
                                   std::string("linked.xml"), std::string("sub/out/party.xml")}) {
        load("$a", src);
        EXPECT_TRUE(trace.contains(refused(src))) << src;
        EXPECT_EQ(tree("$a"), nullptr) << src;
    }

    // Saves: "$LastErrNo" 1 and nothing written, through a link either.
    load("$a");
    // The saves need a real tree, or they would be refused for an empty handle and say nothing
    // about the file name.
    ASSERT_NE(tree("$a"), nullptr);
    for (const std::string& file : {up + "saved.xml", outside.file("saved.xml"),
                                    std::string("sub/out/saved.xml"), std::string("dangling.xml"),
                                    std::string("linked.xml")}) {
        // Reset for each name, so that the refusal code has to be set anew by every Save.
        ASSERT_TRUE(runVar(*scope, "", "$LastErrNo", "0"));
        run({{"Mode", "Save"}, {"Handle", "$a"}, {"DllName", "qvp_xmlnode.dll"}, {"SaveName", file}});
        EXPECT_EQ(lastErr(), QVDataExec::kSaveRefused) << file;
        EXPECT_TRUE(trace.contains(refused(file))) << file;
        EXPECT_EQ(trace.count("success save. file=" + game.file(file)), 0u) << file;
    }
    // Nothing new was created outside, not even the target of the dangling link, and the existing
    // party.xml still has its old contents although "linked.xml" pointed at it.
    EXPECT_FALSE(plat::fs::exists(outside.file("saved.xml")));
    EXPECT_FALSE(plat::fs::exists(outside.file("none.xml")));
    std::string kept;
    ASSERT_TRUE(plat::fs::readFile(outside.file("party.xml"), kept));
    EXPECT_EQ(kept, kParty);

    // Inside the folder a link stays usable.
    ASSERT_TRUE(plat::fs::makeLink(game.file("party.xml"), game.file("inner.xml")));
    // The rule is about where a link ends and not about links as such: this one leads to party.xml
    // in the same folder and loads normally.
    load("$b", "inner.xml");
    EXPECT_NE(tree("$b"), nullptr);
}

}  // namespace
