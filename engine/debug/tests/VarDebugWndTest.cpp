// The variable debug window over scopes built in memory: the rows it copies,
// the content of a clicked row, and node trees of any size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datanode/QVDataNode.h"
#include "datanode/QVDataRoot.h"
#include "engine/debug/QVVarDebugWnd.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarTable.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace {

// Gives each test a headless Ui, a visible owner window and a debug window created under it. The
// window reads its variables through a callback that returns the current scope, so a test can
// define or undefine variables between refreshes and then compare the copied rows with what the
// scope holds.
class VarDebugWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(owner.create(p));
        window = std::make_unique<QVVarDebugWnd>([this] { return scope.get(); });
        ASSERT_TRUE(window->create(owner.handle()));
    }
    void TearDown() override {
        // The debug window goes first, because its callback reads scope. scope goes before global,
        // whose pointer it was built with, and the Ui is shut down once both windows are gone.
        window.reset();
        owner.destroyWindow();
        scope.reset();
        global.reset();
        plat::Ui::shutdown();
    }
    void pump() {
        // Tests that call refresh() or setShown(true) pump before they read the rows; those that
        // call refreshNow() read them straight away.
        for (int i = 0; i < 3; ++i) plat::Ui::pump();
    }
    void define(const std::string& name, const std::string& value) {
        // A failed ASSERT in a helper returns from the helper only, so the calling test runs on
        // with the failure recorded.
        ASSERT_TRUE(scope->define(1, name, value, nullptr, nullptr));
    }
    // A node variable over a fresh tree whose top node is returned.
    QVDataNode* defineTree(const std::string& name) {
        auto handle = std::make_unique<QVVarNode>(name, scope.get());
        auto* tree = new QVDataRoot();
        auto* top = new QVDataNode("top");
        tree->addChild(top);
        // The tree is attached before the handle moves into the scope. The raw pointer to top
        // still lets the test add children after the variable is defined.
        handle->setTree(tree);
        EXPECT_TRUE(scope->define(1, name, "", std::move(handle), nullptr));
        return top;
    }
    // Gives the index of the first row with that name, or -1. Since -1 is no valid row, tests that
    // use the result as an index check it for >= 0 first or look up a name they have just defined.
    int rowOf(const std::string& name) const {
        const auto& rows = window->rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // The tree's shown rows as "depth:text".
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        plat::TreeView& tree = window->tree();
        for (plat::TreeItem item : tree.visibleItems()) {
            int depth = 0;
            // The condition itself moves p to its parent and ends the loop at 0, so a top item
            // gets depth 0. An item under "#root", "top" and "a" passes three parents and gets
            // depth 3.
            for (plat::TreeItem p = item; (p = static_cast<plat::TreeItem>(tree.sendMessage(
                                               plat::TVM_GETNEXTITEM, plat::TVGN_PARENT,
                                               static_cast<plat::LPARAM>(p)))) != 0;)
                ++depth;
            out.push_back(std::to_string(depth) + ":" + tree.text(item));
        }
        return out;
    }

    // Declared before scope because members are initialised in this order and scope's initialiser
    // calls global.get().
    std::unique_ptr<QVVarTable> global = std::make_unique<QVVarTable>(nullptr, nullptr);
    std::unique_ptr<QVVarTable> scope = std::make_unique<QVVarTable>(global.get(), global.get());
    plat::Window owner;
    std::unique_ptr<QVVarDebugWnd> window;
};

TEST_F(VarDebugWndTest, RowsShowNameTypeAndValueOfEveryScope) {
    define("$n", "12");
    define("$t", "hello");
    ASSERT_TRUE(global->define(1, "$g", "7", nullptr, nullptr));
    window->refresh();
    pump();
    ASSERT_GE(rowOf("$n"), 0);
    ASSERT_GE(rowOf("$g"), 0);
    // This scope's variables come before the global scope's.
    EXPECT_LT(rowOf("$t"), rowOf("$g"));
    const int row = rowOf("$t");
    // The list control keeps its own item count, so it is compared with the copied rows as well as
    // the cell texts.
    EXPECT_EQ(window->list().sendMessage(plat::LVM_GETITEMCOUNT),
              static_cast<plat::LRESULT>(window->rows().size()));
    EXPECT_EQ(window->list().itemText(row, 0), "$t");
    EXPECT_EQ(window->list().itemText(row, 1), "String");
    EXPECT_EQ(window->list().itemText(row, 2), "hello");
    EXPECT_EQ(window->list().itemText(rowOf("$n"), 1), "Number");
}

TEST_F(VarDebugWndTest, ARefreshAfterAVariableIsUndefinedKeepsNoEntryOfIt) {
    define("$a", "1");
    QVDataNode* top = defineTree("$h");
    top->addChild(new QVDataNode("child"));
    window->refreshNow();
    const int a = rowOf("$a");
    const int h = rowOf("$h");
    ASSERT_GE(a, 0);
    ASSERT_GE(h, 0);
    // The rows were copied while $h existed, so h is still a valid row index, but the variable
    // behind it is gone.
    ASSERT_TRUE(scope->undefine("$h"));
    // Clicked before the refresh reaches it: the variable is gone, so is its content.
    window->showContent(h);
    EXPECT_EQ(window->tree().count(), 0);
    window->refreshNow();
    EXPECT_EQ(rowOf("$h"), -1);
    // Removing a row moves the later ones up by one: with $h at 0 and $a at 1, $a ends at 0. Had
    // $a come first, it would stay where it was.
    EXPECT_EQ(rowOf("$a"), a < h ? a : a - 1);
    // The bound is <= on purpose: the last round passes an index one past the final row, which
    // must leave the tree empty too. No node or list variable is left, so no valid row fills it
    // either.
    for (int row = 0; row <= static_cast<int>(window->rows().size()); ++row)
        window->showContent(row);
    EXPECT_EQ(window->tree().count(), 0);
}

TEST_F(VarDebugWndTest, ANodeVariableOpensThreeLevelsExpanded) {
    QVDataNode* top = defineTree("$h");
    auto* a = new QVDataNode("a");
    // Only "a" gets a value, so only its row carries the "[1]" suffix; the others show the bare
    // name.
    a->setValue("1");
    top->addChild(a);
    auto* b = new QVDataNode("b");
    a->addChild(b);
    auto* c = new QVDataNode("c");
    b->addChild(c);
    c->addChild(new QVDataNode("d"));
    top->addChild(new QVDataNode("e"));
    window->refreshNow();
    window->showContent(rowOf("$h"));
    // "#root" is level 0; "b" at level 3 shows but stays closed.
    EXPECT_EQ(shown(), (std::vector<std::string>{"0:#root", "1:top", "2:a [1]", "3:b", "2:e"}));
    // The count takes in items under closed ones: "#root", "top", "a", "b", "c", "d" and "e" make
    // 7, though only five of them show.
    EXPECT_EQ(window->tree().count(), 7);
}

TEST_F(VarDebugWndTest, ANodeWithFiftyThousandChildrenIsListedWhole) {
    QVDataNode* top = defineTree("$big");
    constexpr int kChildren = 50000;
    // One name for all: the tree numbers namesakes from the last one, cheaply.
    for (int i = 0; i < kChildren; ++i) {
        auto* child = new QVDataNode("n");
        // The names are all equal, so the value is what tells the rows apart and lets the test
        // check their order.
        child->setValue(std::to_string(i).c_str());
        top->addChild(child);
    }
    window->refreshNow();
    window->showContent(rowOf("$big"));
    // The two extra items are "#root" and "top". They also take rows 0 and 1, which puts the first
    // child at rows[2].
    EXPECT_EQ(window->tree().count(), kChildren + 2);
    const std::vector<std::string> rows = shown();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kChildren + 2));
    EXPECT_EQ(rows[2], "2:n [0]");
    EXPECT_EQ(rows.back(), "2:n [49999]");
}

TEST_F(VarDebugWndTest, AListShowsItsItemsAPlainVariableEmptiesTheTree) {
    auto list = std::make_unique<QVVarList>("$l", scope.get());
    ASSERT_TRUE(list->setItems({"x", "y", "z"}));
    // The index counts from 0, so 1 picks "y", which the top row then shows as "<y>".
    list->index(1);
    ASSERT_TRUE(scope->define(1, "$l", "", std::move(list), nullptr));
    define("$n", "3");
    window->refreshNow();
    window->showContent(rowOf("$l"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"0:<y>", "1:x", "1:y", "1:z"}));
    EXPECT_EQ(window->selected(), rowOf("$l"));
    // A refresh keeps the tree of the last click.
    define("$m", "4");
    window->refreshNow();
    // The top row and the three items of $l, unchanged although the rows were copied again with $m
    // among them.
    EXPECT_EQ(window->tree().count(), 4);
    window->showContent(rowOf("$n"));
    EXPECT_EQ(window->tree().count(), 0);
}

TEST_F(VarDebugWndTest, AHiddenWindowReadsTheRowsWhenShownAgain) {
    window->refreshNow();
    window->setShown(false);
    define("$late", "1");
    window->refresh();
    pump();
    // While the window is hidden, a requested refresh leaves the rows as they were, even after
    // pumping. Showing the window brings them up to date with no further refresh() call.
    EXPECT_EQ(rowOf("$late"), -1);
    window->setShown(true);
    pump();
    EXPECT_GE(rowOf("$late"), 0);
}

}  // namespace
