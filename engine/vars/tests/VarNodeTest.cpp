// Data-node handles over in-memory trees: paths as members, copies between
// handles, views into another handle's tree and their lifetime.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "datanode/tests/support/NodeBuild.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarParamValue.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVMessages.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "script/QVGameParamCond.h"

namespace {

using nodetest::add;
using nodetest::dump;

// party{hero=Aki{name=Aki;hp=30};hero=Ben{name=Ben;hp=12};gold=100}
QVDataRoot* partyTree() {
    // Each call builds a new tree that belongs to the caller until a handle accepts it. The heroes
    // carry their name twice, as the node's own value and as a child: keys such as hero[%Ben]
    // match the value, while hero/name reads the child.
    auto* root = new QVDataRoot;
    auto* party = new QVDataNode("party");
    root->addChild(party);
    QVDataNode* aki = add(party, "hero", "Aki");
    add(aki, "name", "Aki");
    add(aki, "hp", "30");
    QVDataNode* ben = add(party, "hero", "Ben");
    add(ben, "name", "Ben");
    add(ben, "hp", "12");
    add(party, "gold", "100");
    return root;
}

// Null means undefined or a variable of another kind; a handle without a tree is still returned,
// so callers check tree() separately.
QVVarNode* handle(const QVVarTable& scope, const std::string& name) {
    QVVarValue* value = scope.findComplexValue(name);
    return value && value->getKind() == QVVarValue::kKindNode ? static_cast<QVVarNode*>(value)
                                                              : nullptr;
}

class VarNode : public ::testing::Test {
protected:
    // The start values fix the types. $v, although defined from a lone minus sign, holds numbers
    // in the tests below, and $t, defined from a letter, holds texts.
    void SetUp() override {
        ASSERT_TRUE(runVar(global, "DataHandle", "$p", ""));
        ASSERT_TRUE(global.setNodeRoot("$p", partyTree()));
        ASSERT_TRUE(runVar(global, "Def", "$v", "-"));
        ASSERT_TRUE(runVar(global, "Def", "$t", "t"));
        ASSERT_TRUE(runVar(global, "Def", "$who", "Ben"));
        ASSERT_TRUE(runVar(global, "Def", "$i", "1"));
    }
    // This is the party node, one level below the root. It needs $p to exist and to hold a tree,
    // so it must not be called after $p has been removed.
    QVDataNode* top() { return handle(global, "$p")->tree()->getFirstChild(); }

    QVVarTable global{nullptr, nullptr};
};

TEST_F(VarNode, HandlesStartEmptyAndTakeOneTree) {
    ASSERT_TRUE(runVar(global, "DataHandleStrage", "$h", ""));
    const QVVarEntry* h = global.find("$h");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->storage, 2);
    EXPECT_EQ(h->typeName(), "○Node");
    // A handle without a tree shows the word NULL as its value, and the mark ○ in the type name
    // goes with storage 2.
    EXPECT_EQ(h->valueText(), "NULL");
    EXPECT_EQ(global.find("$p")->typeName(), "Node(Src)");

    auto* spare = partyTree();
    // $p already has a tree and $v is not a handle, so both refuse. A refused tree is left
    // untouched with the caller, which is why the same pointer can go to $h next.
    EXPECT_FALSE(global.setNodeRoot("$p", spare));
    EXPECT_FALSE(global.setNodeRoot("$v", spare));
    EXPECT_TRUE(global.setNodeRoot("$h", spare));
    EXPECT_EQ(handle(global, "$h")->tree(), spare);
}

TEST_F(VarNode, PathsReadAsMembers) {
    TraceCapture trace;
    struct Case {
        const char* value;
        std::string shown;
    };
    // Quoted: outside quotes "/" is the divide operator.
    const std::vector<Case> cases = {
        {"\"$p.party/gold\"", "num 100"},
        {"\"$p.party/hero/name\"", "text 'Aki'"},
        {"\"$p.party/hero\"", "text 'Aki'"},
        {"\"$p.party/hero[1]/hp\"", "num 12"},
        {"\"$p.party/hero[$i]/name\"", "text 'Ben'"},
        {"\"$p.party/hero[%$who]/hp\"", "num 12"},
        {"\"$p.party/gold\"+\"$p.party/hero/hp\"", "num 130"},
        {"$p.party", "text ''"},
        {"\"$p.party/nobody\"", "none"},
        {"\"$p.elsewhere/gold\"", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The target is a new entry with no type yet, so each result takes the type of what was
        // read. $x itself is not defined and is not needed, because the entry is passed in.
        QVVarEntry target;
        auto statement = varStatement("", "$x", c.value);
        ASSERT_NE(statement, nullptr);
        global.assign(*statement, "$x", QVGameParamVar::kExprBase, &target);
        EXPECT_EQ(show(&target), c.shown);
    }
    EXPECT_TRUE(trace.contains("node not found. var=$p, path=party/nobody"));
}

TEST_F(VarNode, WritingAPathSetsTheNodeOnly) {
    // The left side is a name and not an expression, so its slashes need no quotes. The right side
    // reads the first hero's hp, which is the same node: 30 + 5 = 35.
    ASSERT_TRUE(runVar(global, "", "$p.party/hero[%Aki]/hp", "\"$p.party/hero/hp\"+5"));
    ASSERT_TRUE(runVar(global, "", "$p.party/gold", "rich"));
    EXPECT_EQ(dump(top()),
              "party={hero=Aki{name=Aki;hp=35;};hero=Ben{name=Ben;hp=12;};gold=rich;}");
    // The handle's own plain value follows the last path written, next to the change in the tree.
    EXPECT_EQ(show(global.find("$p")), "text 'rich'");

    // A path that does not exist changes no node and clears the plain value.
    const std::string before = dump(top());
    ASSERT_TRUE(runVar(global, "", "$p.party/nobody", "7"));
    EXPECT_EQ(dump(top()), before);
    EXPECT_EQ(show(global.find("$p")), "none");
}

TEST_F(VarNode, FindNodeAndNodeData) {
    QVDataRoot* root = nullptr;
    QVDataNode* node = nullptr;
    // An empty path means the top node. The root comes back along with the node, and it is the
    // handle's own tree, not a copy.
    EXPECT_TRUE(global.findNode("$p", "", root, node));
    EXPECT_EQ(node, top());
    EXPECT_EQ(root, handle(global, "$p")->tree());
    EXPECT_TRUE(global.findNode("$p", "party/hero[%$who]", root, node));
    EXPECT_EQ(dump(node), "hero=Ben{name=Ben;hp=12;}");
    EXPECT_TRUE(global.findNode("$p", "party/hero[%Ben]/hp", root, node));
    EXPECT_STREQ(node->getValue(), "12");
    // A plain variable and an undefined name both fail, since neither has a tree to search.
    EXPECT_FALSE(global.findNode("$v", "party", root, node));
    EXPECT_FALSE(global.findNode("$none", "party", root, node));

    std::vector<QVDataNode*> nodes;
    // Where findNode stops at the first match, nodeData follows every hero and collects both hp
    // nodes in tree order. It does not accept an empty path, and a failed search adds nothing to
    // the vector.
    EXPECT_TRUE(global.nodeData("$p", "party/hero/hp", root, nodes));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(nodes[0]->getValue(), "30");
    EXPECT_STREQ(nodes[1]->getValue(), "12");
    nodes.clear();
    EXPECT_FALSE(global.nodeData("$p", "party/villain", root, nodes));
    EXPECT_FALSE(global.nodeData("$p", "", root, nodes));
    EXPECT_TRUE(nodes.empty());

    // A handle whose root has no top node holds no data.
    ASSERT_TRUE(runVar(global, "DataHandle", "$bare", ""));
    // The handle does have a tree here, but with no top node there is nothing for even the empty
    // path to find.
    ASSERT_TRUE(global.setNodeRoot("$bare", new QVDataRoot));
    EXPECT_FALSE(global.findNode("$bare", "", root, node));
    EXPECT_FALSE(global.nodeData("$bare", "x", root, nodes));
}

TEST_F(VarNode, KeysLongerThanAnyFixedBufferAreFound) {
    // The key comes from a variable, so its length is the script's choice.
    const std::string key(4000, 'k');
    // This adds a third hero whose value is the 4000-letter key. The key in the path selects it
    // alone, so nodeData below finds one node and not three.
    add(top(), "hero", key.c_str());
    ASSERT_TRUE(runVar(global, "Def", "$key", key));
    QVDataRoot* root = nullptr;
    QVDataNode* node = nullptr;
    ASSERT_TRUE(global.findNode("$p", "party/hero[%$key]", root, node));
    EXPECT_EQ(node->getValue(), key);
    std::vector<QVDataNode*> nodes;
    ASSERT_TRUE(global.nodeData("$p", "party/hero[%$key]", root, nodes));
    EXPECT_EQ(nodes.size(), 1u);
}

TEST_F(VarNode, WholeHandlesCopyMatchingValues) {
    TraceCapture trace;
    ASSERT_TRUE(runVar(global, "DataHandle", "$q", ""));
    auto* other = new QVDataRoot;
    auto* party = new QVDataNode("party");
    other->addChild(party);
    // Cid's hero differs on purpose from the target: it is the only one, and it has an mp node
    // that the target lacks.
    QVDataNode* hero = add(party, "hero", "Cid");
    add(hero, "name", "Cid");
    add(hero, "hp", "99");
    add(hero, "mp", "5");
    ASSERT_TRUE(global.setNodeRoot("$q", other));

    ASSERT_TRUE(runVar(global, "", "$p", "$q"));
    EXPECT_TRUE(trace.contains("copy node. to=$p, src=$q"));
    // Names matched level by level take the values; nothing is created or
    // removed on either side.
    EXPECT_EQ(dump(top()), "party={hero=Cid{name=Cid;hp=99;};hero=Ben{name=Ben;hp=12;};gold=100;}");
    EXPECT_EQ(dump(party), "party={hero=Cid{name=Cid;hp=99;mp=5;};}");

    // No tree on one side: nothing copied, and the assignment says so.
    ASSERT_TRUE(runVar(global, "DataHandle", "$empty", ""));
    auto statement = varStatement("", "$p", "$empty");
    // The answer is read from assign itself, as running the statement would not report that
    // nothing was copied.
    EXPECT_FALSE(global.assign(*statement, "$p", QVGameParamVar::kExprBase));
}

TEST_F(VarNode, ReferencesAreViewsIntoTheSource) {
    TraceCapture trace;
    ASSERT_TRUE(runVar(global, "DataHandle", "$ben", ""));
    // The variable in the path is resolved when the reference is set: the trace further down shows
    // the old path with Ben in it. Changing $who later would not move the view.
    ASSERT_TRUE(global.setNodeReference("$ben", "$p", "party/hero[%$who]"));
    EXPECT_EQ(global.find("$ben")->typeName(), "Node(Ref)");
    // Paths through a view start at the referenced node, so it is hero/hp and not party/hero/hp.
    ASSERT_TRUE(runVar(global, "", "$v", "\"$ben.hero/hp\""));
    EXPECT_EQ(show(global.find("$v")), "num 12");
    // A view shares the nodes of its source, so the write shows up in the tree of $p: Ben's hp
    // falls from 12 to 1.
    ASSERT_TRUE(runVar(global, "", "$ben.hero/hp", "1"));
    EXPECT_EQ(dump(top()), "party={hero=Aki{name=Aki;hp=30;};hero=Ben{name=Ben;hp=1;};gold=100;}");

    // Another subtree replaces the view.
    ASSERT_TRUE(global.setNodeReference("$ben", "$p", "party/gold"));
    EXPECT_TRUE(trace.contains("delete node. new path=party/gold, old path=party/hero[%Ben]"));
    ASSERT_TRUE(runVar(global, "", "$v", "$ben.gold"));
    EXPECT_EQ(show(global.find("$v")), "num 100");
}

TEST_F(VarNode, ReferenceFailures) {
    TraceCapture trace;
    ASSERT_TRUE(runVar(global, "DataHandle", "$r", ""));
    ASSERT_TRUE(runVar(global, "DataHandle", "$empty", ""));
    // A path that finds nothing makes no view, and the handle stays without a tree.
    EXPECT_FALSE(global.setNodeReference("$r", "$p", "party/villain"));
    EXPECT_TRUE(trace.contains("node nothing. path=party/villain"));
    EXPECT_EQ(handle(global, "$r")->tree(), nullptr);

    // A handle that owns a tree cannot become a view, so the trace names the target $p. In the
    // next call the trace names the source instead, because $empty has no tree to look into.
    EXPECT_FALSE(global.setNodeReference("$p", "$r", "x"));
    EXPECT_TRUE(trace.contains("source node ! var=$p"));
    EXPECT_FALSE(global.setNodeReference("$r", "$empty", "x"));
    EXPECT_TRUE(trace.contains("source node ! var=$empty"));
    EXPECT_FALSE(global.setNodeReference("$r", "$v", "party"));
    EXPECT_FALSE(global.setNodeReference("$v", "$p", "party"));
}

TEST_F(VarNode, ViewsOutlivingTheirSourceAreEmptied) {
    TraceCapture trace;
    ASSERT_TRUE(runVar(global, "DataHandle", "$outer", ""));
    ASSERT_TRUE(runVar(global, "DataHandle", "$outer2", ""));
    {
        // The outer handles live in the global table while the tree belongs to a handle of this
        // block, so the tree goes first when the block ends.
        QVVarTable block(&global, &global);
        ASSERT_TRUE(runVar(block, "DataHandle", "$local", ""));
        ASSERT_TRUE(block.setNodeRoot("$local", partyTree()));
        ASSERT_TRUE(block.setNodeReference("$outer", "$local", "party/hero[1]"));
        // A view of the view.
        ASSERT_TRUE(block.setNodeReference("$outer2", "$outer", "hero/name"));
        ASSERT_TRUE(runVar(block, "", "$t", "$outer2.name"));
        EXPECT_EQ(show(global.find("$t")), "text 'Ben'");
    }
    // Both views must be emptied, including the one that was made through $outer and not from
    // $local directly. A pointer left in either would lead to deleted nodes.
    EXPECT_EQ(handle(global, "$outer")->tree(), nullptr);
    EXPECT_EQ(handle(global, "$outer2")->tree(), nullptr);
    EXPECT_EQ(global.find("$outer")->valueText(), "NULL");
    // The emptied handle is still defined. Reading a path through it gives an empty text instead
    // of an error.
    ASSERT_TRUE(runVar(global, "", "$t", "\"$outer.hero/name\""));
    EXPECT_EQ(show(global.find("$t")), "text ''");

    // Removing a source does the same to the views into it.
    ASSERT_TRUE(runVar(global, "DataHandle", "$view", ""));
    ASSERT_TRUE(global.setNodeReference("$view", "$p", "party/gold"));
    ASSERT_TRUE(runVar(global, "Remove", "$p", ""));
    EXPECT_EQ(handle(global, "$view")->tree(), nullptr);
}

TEST_F(VarNode, WatchersOfAViewLeaveTheSourceWithIt) {
    ASSERT_TRUE(runVar(global, "DataHandle", "$view", ""));
    ASSERT_TRUE(global.setNodeReference("$view", "$p", "party/gold"));
    QVDataRoot* source = handle(global, "$p")->tree();
    // Watching a view registers the window at the source's root too, which is how a change made
    // through the source can reach it. The handle values here belong to no real window; just the
    // bookkeeping is tested.
    handle(global, "$view")->tree()->watch(QVWindowHandle{7}, true);
    ASSERT_EQ(source->watchers().size(), 1u);
    // Pointing the view elsewhere deletes the old view, so its watcher has to leave the source as
    // well. Otherwise the source would keep an entry for a view that no longer exists.
    ASSERT_TRUE(global.setNodeReference("$view", "$p", "party/hero"));
    EXPECT_TRUE(source->watchers().empty());

    handle(global, "$view")->tree()->watch(QVWindowHandle{8}, true);
    ASSERT_EQ(source->watchers().size(), 1u);
    ASSERT_TRUE(runVar(global, "Remove", "$view", ""));
    EXPECT_TRUE(source->watchers().empty());
}

// A window that keeps the change codes it is told, as a control does.
class NoticeWindow : public plat::Window {
public:
    std::vector<plat::WPARAM> codes;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg != WM_QV_NODECHANGED) return 0;
        handled = true;
        // The message hands over a watch record that the receiver has to delete, so it is freed
        // here before the code is stored. Other messages return with handled left as it was.
        delete reinterpret_cast<QVNodeWatch*>(lp);
        codes.push_back(wp);
        return 0;
    }
};

// A control holds the view it registered on: when the view goes, it is told,
// so it never touches the deleted view again.
TEST_F(VarNode, WatchersOfAViewAreToldWhenTheViewGoes) {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    struct Case {
        const char* what;
        std::function<bool(QVVarTable&)> release;
    };
    // These are three ways for a view to end: it is replaced, its own handle is removed, or the
    // tree it looks into disappears.
    const std::vector<Case> cases = {
        {"another reference",
         [](QVVarTable& g) { return g.setNodeReference("$view", "$p", "party/gold"); }},
        {"removed handle", [](QVVarTable& g) { return runVar(g, "Remove", "$view", ""); }},
        {"source removed", [](QVVarTable& g) { return runVar(g, "Remove", "$p", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one table and each leaves it different, so whatever the last one removed
        // is built again first. After the second case, for example, $view no longer exists and is
        // defined anew.
        if (!handle(global, "$p")) {
            ASSERT_TRUE(runVar(global, "DataHandle", "$p", ""));
        }
        if (!handle(global, "$p")->tree()) {
            ASSERT_TRUE(global.setNodeRoot("$p", partyTree()));
        }
        if (!handle(global, "$view")) {
            ASSERT_TRUE(runVar(global, "DataHandle", "$view", ""));
        }
        ASSERT_TRUE(global.setNodeReference("$view", "$p", "party/hero[1]"));
        // The window is new in each case, so its list of codes starts empty and shows what this
        // release alone sent.
        NoticeWindow w;
        plat::WindowParams p;
        p.style = plat::WS_POPUP;
        ASSERT_TRUE(w.create(p));
        handle(global, "$view")->tree()->watch(w.handle(), true);
        ASSERT_TRUE(c.release(global));
        // Exactly one notice is expected, and it has arrived by the time the release returns, as
        // no message loop runs in between.
        EXPECT_EQ(w.codes, std::vector<plat::WPARAM>{QVDataRoot::kTreeDeleted});
        // When $p itself was the thing removed there is no tree left to ask, so the missing handle
        // is tested first.
        EXPECT_TRUE(handle(global, "$p") == nullptr || !handle(global, "$p")->tree() ||
                    handle(global, "$p")->tree()->watchers().empty());
    }
    plat::Ui::shutdown();
}

TEST_F(VarNode, CloningANodeIntoItsOwnDescendantEnds) {
    QVDataRoot* root = nullptr;
    QVDataNode* hero = nullptr;
    QVDataNode* name = nullptr;
    ASSERT_TRUE(global.findNode("$p", "party/hero", root, hero));
    ASSERT_TRUE(global.findNode("$p", "party/hero/name", root, name));
    // The copy goes below name, which is part of the subtree being copied. It must hold hero as it
    // was before the call: if the walk also reached the new nodes, it would go on copying its own
    // output without end.
    ASSERT_NE(hero->clone(name), nullptr);
    EXPECT_EQ(dump(hero), "hero=Aki{name=Aki{hero=Aki{name=Aki;hp=30;};};hp=30;}");
    // The whole tree into its own deepest node.
    std::vector<QVDataNode*> nodes;
    ASSERT_TRUE(global.nodeData("$p", "party", root, nodes));
    // The target is now the name node inside the first copy, four levels below party. The top node
    // still has its two heroes and gold as direct children, since the new copy hangs far below
    // them.
    ASSERT_NE(nodes[0]->clone(name->getFirstChild()->getFirstChild()), nullptr);
    EXPECT_EQ(top()->getChildCount(), 3);
}

TEST_F(VarNode, ConditionsAndParamValuesReachTheTree) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Conditions take paths without quotes, unlike assignments. The second compares Ben's 12 with
    // the first hero's 30, and a node that does not exist compares equal to an empty text.
    const std::vector<Case> cases = {
        {"($p.party/gold = 100)", true},
        {"($p.party/hero[%$who]/hp < $p.party/hero/hp)", true},
        {"($p.party/nobody = \"\")", true},
    };
    for (const Case& c : cases) {
        auto root = condition(c.text);
        ASSERT_NE(root, nullptr) << c.text;
        EXPECT_EQ(global.testCondition(*root), c.expected) << c.text;
    }
    auto value = makeParamValue(global, "$p");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->as<QVParamNode>(), nullptr);
    // The parameter value refers to the handle's own tree and does not copy it, so changes made
    // through one are seen through the other.
    EXPECT_EQ(value->as<QVParamNode>()->node, handle(global, "$p")->tree());
}

}  // namespace
