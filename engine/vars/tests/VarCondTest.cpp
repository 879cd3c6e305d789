// Condition trees over script variables: chaining, short circuit, number,
// text and list comparisons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarTable.h"
#include "script/QVGameParamCond.h"

namespace {

// GoogleTest builds a new fixture for each test, so cursor moves and definitions in one test don't
// reach another. Within a test, all cases share the same variables.
class VarCond : public ::testing::Test {
protected:
    // ASSERT rather than EXPECT: if a definition fails, the test body is skipped instead of
    // reporting conditions over missing variables.
    void SetUp() override {
        ASSERT_TRUE(runVar(global, "Def", "$one", "1"));
        ASSERT_TRUE(runVar(global, "Def", "$three", "3"));
        ASSERT_TRUE(runVar(global, "Def", "$abc", "abc"));
        ASSERT_TRUE(runVar(global, "List", "$xyz", "x;y;z"));
        ASSERT_TRUE(runVar(global, "List", "$zyx", "z;y;x"));
        ASSERT_TRUE(runVar(global, "List", "$xy", "x;y"));
        ASSERT_TRUE(runVar(global, "List", "$ab", "a;b"));
        // Yields a list without items, which the set comparisons use as the empty set.
        ASSERT_TRUE(runVar(global, "List", "$none", "empty"));
        ASSERT_TRUE(runVar(global, "ShuffleList", "$sh", "x;y;z"));
    }

    // Parses and evaluates one condition. A text that doesn't parse is reported as a failure of
    // its own, so it can't pass for a case that expects false.
    bool test(const std::string& text) {
        auto root = condition(text);
        EXPECT_NE(root, nullptr) << text;
        return root && global.testCondition(*root);
    }

    QVVarTable global{nullptr, nullptr};
};

// Numbers compare by value, so 1 equals 01 and 10 is greater than 3. Texts compare with regard to
// case and have no order: both abc > abb and abc < abd are false. A list stands for its current
// item. The order of the cases matters: $xyz = x must come before $xyz[2], which moves the cursor
// to z.
TEST_F(VarCond, Comparisons) {
    struct Case {
        const char* text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"(1 = 01)", true},
        {"(1 != 01)", false},
        {"($one = 1)", true},
        {"(3 > 10)", false},
        {"(10 > 3)", true},
        {"(-5 < $one)", true},
        {"($three >= 3)", true},
        {"($three <= 2)", false},
        {"(abc > abb)", false},
        {"(abc < abd)", false},
        {"($abc = abc)", true},
        {"(ABC = abc)", false},
        {"(ABC != abc)", true},
        {"($abc = 0)", false},
        // An undefined variable reads as an empty text.
        {"($undefined = \"\")", true},
        {"($undefined != 0)", true},
        {"($xyz = x)", true},
        {"($xyz[2] = z)", true},
        {"($xyz.length = 3)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test(c.text), c.expected) << c.text;
    }
}

// Equality ignores the order of items, > and < mean a proper superset or subset, and >= and <=
// also allow equal sets. != isn't the reverse of =: for x;y;z and x;y, which share items, both are
// false, while x;y;z != a;b is true.
TEST_F(VarCond, ListsCompareAsSets) {
    struct Case {
        const char* text;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"($xyz = $zyx)", true},
        {"($xyz = $xy)", false},
        {"($xyz != $ab)", true},
        {"($xyz != $xy)", false},
        {"($xyz > $xy)", true},
        {"($xyz > $zyx)", false},
        {"($xy < $xyz)", true},
        {"($xyz < $xy)", false},
        {"($xyz >= $zyx)", true},
        {"($xyz >= $xy)", true},
        {"($xy >= $xyz)", false},
        {"($xy <= $xyz)", true},
        {"($xyz <= $xy)", false},
        {"($none = $none)", true},
        {"($none < $xy)", true},
        // A shuffle takes part with no items.
        {"($sh = $none)", true},
        {"($xy > $sh)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test(c.text), c.expected) << c.text;
    }
}

// A chain groups from the right and gives & no precedence over |, while parentheses make one
// operand. That is why (1=1 | 1=2 & 1=2) is true but ((1=1 | 1=2) & 1=2) is false.
TEST_F(VarCond, ChainsAreRightAssociativeWithGroupsAsOperands) {
    struct Case {
        const char* text;
        bool expected;
    };
    // T and F stand for true and false comparisons.
    const std::vector<Case> cases = {
        {"(1=1 & 1=1)", true},
        {"(1=1 & 1=2)", false},
        {"(1=2 | 1=1)", true},
        {"(1=2 | 1=2)", false},
        // F & F | T is F & (F | T): false, where left to right gives true.
        {"(1=2 & 1=2 | 1=1)", false},
        // T | F & F is T | (F & F): true.
        {"(1=1 | 1=2 & 1=2)", true},
        // T & F | T is T & (F | T): true.
        {"(1=1 & 1=2 | 1=1)", true},
        {"((1=2 & 1=2) | 1=1)", true},
        {"((1=1 | 1=2) & 1=2)", false},
        {"(1=2 & (1=1 | 1=1))", false},
        {"(1=1 & (1=2 | (1=1 & 2=2)))", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test(c.text), c.expected) << c.text;
    }
}

TEST_F(VarCond, ShortCircuitSkipsTheRest) {
    // Reading a list by index moves its cursor, which tells whether the
    // comparison ran.
    struct Case {
        const char* text;
        bool expected;
        // The list's current item after the evaluation: x where the indexed read was skipped,
        // otherwise the item that was read.
        const char* cursorItem;
    };
    const std::vector<Case> cases = {
        {"(1=2 & $xyz[2] = z)", false, "x"},
        {"(1=1 | $xyz[2] = z)", true, "x"},
        {"(1=1 & $xyz[2] = z)", true, "z"},
        {"(1=2 | $xyz[1] = y)", true, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Item 0 already is x, so the write leaves the content alone; it is there to bring the
        // cursor back, so that a move made by one case doesn't show in the next.
        ASSERT_TRUE(runVar(global, "", "$xyz[0]", "x"));
        EXPECT_EQ(test(c.text), c.expected);
        EXPECT_EQ(global.findComplexValue("$xyz")->getValue(), c.cursorItem);
    }
}

// The second condition shows that ... is more than a true operand: grouped from the right, false |
// (true & false) would be false, yet the result is true.
TEST_F(VarCond, AllmatchIsTrueWhateverFollows) {
    // Created before the conditions run so that it catches their trace lines.
    TraceCapture trace;
    EXPECT_TRUE(test("(...)"));
    EXPECT_TRUE(trace.contains("Allmatch operation."));
    EXPECT_TRUE(test("(1=2 | ... & 1=2)"));
}

// Groups nested depth deep around one true comparison.
std::unique_ptr<QVGameParamCond> nested(int depth) {
    auto root = std::make_unique<QVGameParamCond>();
    root->addInt(QVGameParamCond::kNodeKind, QVCondNode::kNodeRoot);
    root->addInt(QVGameParamCond::kChainKind, QVCondNode::kChainFirst);
    // Goes on pointing at each group after addCondition has taken it, so every new group lands
    // inside the one before and the root holds the whole tree.
    QVCondNode* parent = root.get();
    for (int i = 0; i < depth; ++i) {
        auto* group = new QVGameParamCond;
        group->addInt(QVGameParamCond::kNodeKind, QVCondNode::kNodeGroup);
        group->addInt(QVGameParamCond::kChainKind, QVCondNode::kChainFirst);
        parent->addCondition(group);
        parent = group;
    }
    // The innermost comparison is 1 = 1, so a false result for the tree can only come from giving
    // up on the depth.
    auto* value = new QVGameParamCond;
    value->addInt(QVGameParamCond::kNodeKind, QVCondNode::kNodeValue);
    value->addInt(QVGameParamCond::kChainKind, QVCondNode::kChainFirst);
    value->addInt(QVGameParamCond::kIfMode, QVGameParamCond::kEqual);
    value->addText(QVGameParamCond::kLeft, "1");
    value->addText(QVGameParamCond::kRight, "1");
    parent->addCondition(value);
    return root;
}

TEST_F(VarCond, DeepNestingIsBounded) {
    // A compiled file may hold groups nested deeper than any script can
    // write; evaluation gives up past its depth limit instead of recursing on.
    TraceCapture trace;
    // 200 levels are still evaluated in full; 2000 are not, and the trace shows that evaluation
    // stopped at depth 257.
    EXPECT_TRUE(global.testCondition(*nested(200)));
    EXPECT_FALSE(global.testCondition(*nested(2000)));
    EXPECT_TRUE(trace.contains("condition nested too deep. depth=257"));

    // A long flat chain is no recursion at all.
    QVGameParamCond flat;
    flat.addInt(QVGameParamCond::kNodeKind, QVCondNode::kNodeRoot);
    flat.addInt(QVGameParamCond::kChainKind, QVCondNode::kChainFirst);
    // All 100000 comparisons are siblings under the root. The first 99999 compare 1 with 2 and
    // only the last compares 1 with 1, so with | between them a true result means that the chain
    // was followed to its end.
    for (int i = 0; i < 100000; ++i) {
        auto* value = new QVGameParamCond;
        value->addInt(QVGameParamCond::kNodeKind, QVCondNode::kNodeValue);
        // The first condition has nothing before it to join, so it is marked as first; the others
        // are joined by |.
        value->addInt(QVGameParamCond::kChainKind,
                      i == 0 ? QVCondNode::kChainFirst : QVCondNode::kChainOr);
        value->addInt(QVGameParamCond::kIfMode, QVGameParamCond::kEqual);
        value->addText(QVGameParamCond::kLeft, "1");
        value->addText(QVGameParamCond::kRight, i == 99999 ? "1" : "2");
        flat.addCondition(value);
    }
    EXPECT_TRUE(global.testCondition(flat));
}

}  // namespace
