// Assignments with expressions, the variable statement's operations, path
// expansion and typed parameter values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarList.h"
#include "engine/vars/QVVarParamValue.h"
#include "engine/vars/QVVarTable.h"

namespace {

// $n = 10, $s = "ab", $z = 0, $l = x;y;z, all in the global scope.
class VarScope : public ::testing::Test {
protected:
    // Each definition is asserted, since a missing variable would make later cases read an empty
    // value instead of failing here. The plain value of $l is its first item, x, which is what an
    // expression sees when it names the list alone.
    void SetUp() override {
        ASSERT_TRUE(runVar(global, "Def", "$n", "10"));
        ASSERT_TRUE(runVar(global, "Def", "$s", "ab"));
        ASSERT_TRUE(runVar(global, "Def", "$z", "0"));
        ASSERT_TRUE(runVar(global, "List", "$l", "x;y;z"));
    }
    QVVarTable global{nullptr, nullptr};
};

// The operators have no precedence: 5-2*3 is (5-2)*3 = 9 and $n+2*3 is (10+2)*3 = 36. The start
// value fixes the type of $a, so a number target turns abc into 0, while a text target joins with
// + and ignores the other operators.
TEST_F(VarScope, ExpressionsRunLeftToRightIntoTheTarget) {
    struct Case {
        const char* start;
        const char* value;
        std::string shown;
    };
    // Division drops the fraction towards zero, so 0-7/2 gives -3. Dividing by zero keeps the
    // value reached so far (10), but a remainder by zero gives 0. Adding 1 to the largest int
    // wraps to the smallest. The $l[2] case also moves the cursor of the shared $l, so it stands
    // after the cases that read $l alone.
    const std::vector<Case> cases = {
        {"0", "5-2*3", "num 9"},
        {"0", "$n+2*3", "num 36"},
        {"0", "$n/3", "num 3"},
        {"0", "0-7/2", "num -3"},
        {"0", "$n%4", "num 2"},
        {"7", "$n/0", "num 10"},
        {"7", "$z/5", "num 0"},
        {"7", "$n%$z", "num 0"},
        {"0", "2147483647+1", "num -2147483648"},
        {"0", "$l", "num 0"},
        {"0", "abc", "num 0"},
        {"0", "12abc", "num 12"},
        {"x", "\"y\"+1", "text 'y1'"},
        {"x", "$s+$n", "text 'ab10'"},
        {"x", "$s-1*2/3%4", "text 'ab'"},
        {"x", "$l", "text 'x'"},
        {"x", "$l[2]+$l.length", "text 'z3'"},
        // An undefined variable reads as an empty untyped value.
        {"x", "$missing", "text ''"},
        {"7", "$missing", "num 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " <- " + c.value);
        // A new block per case is needed because Def keeps an existing variable: in one shared
        // table the second start value would be ignored and $a would carry over the type of the
        // first.
        QVVarTable block(&global, &global);
        ASSERT_TRUE(runVar(block, "Def", "$a", c.start));
        ASSERT_TRUE(runVar(block, "", "$a", c.value));
        EXPECT_EQ(show(block.find("$a")), c.shown);
    }
}

TEST_F(VarScope, AssignAnswersWhetherAValueWasTaken) {
    struct Case {
        const char* value;
        bool result;
    };
    // $dst is a list, so $l goes into it as a copy of items. That counts as no value taken, and
    // the answer is false although the copy succeeds.
    const std::vector<Case> cases = {
        {"5", true}, {"5+1", true}, {"5-1", true}, {"5*2", true}, {"$l", false},  // a list copy
    };
    QVVarTable block(&global, &global);
    ASSERT_TRUE(runVar(block, "List", "$dst", "q"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto statement = varStatement("", "$dst", c.value);
        ASSERT_NE(statement, nullptr);
        // assign is called directly because runVar does not pass this answer on: it returns true
        // for list copies too.
        EXPECT_EQ(block.assign(*statement, "$dst", QVGameParamVar::kExprBase), c.result);
    }
    // A statement without operands (the variable statement always has one).
    QVCondNode empty;
    // With no operand there is nothing to evaluate, so the target must keep its old value rather
    // than be cleared.
    EXPECT_FALSE(block.assign(empty, "$n", QVGameParamVar::kExprBase));
    EXPECT_EQ(show(block.find("$n")), "num 10");

    TraceCapture trace;
    auto statement = varStatement("", "$nobody", "1");
    EXPECT_FALSE(block.assign(*statement, "$nobody", QVGameParamVar::kExprBase));
    EXPECT_TRUE(trace.contains("left var not definition. name=$nobody"));
}

TEST_F(VarScope, ListAssignmentCopiesItemsOrARange) {
    struct Case {
        const char* name;
        VarParams range;
        std::vector<std::string> items;
    };
    // BEGIN and END are both inclusive and zero-based, so 1 to 2 yields y and z. Bounds outside
    // the source are pulled in, and a begin past the end empties the target instead of leaving the
    // old items. Both may be expressions: $n-10 is 0 and $n/10 is 1, giving x and y.
    const std::vector<Case> cases = {
        {"whole list", {}, {"x", "y", "z"}},
        {"inclusive slice", {{"BEGIN", "1"}, {"END", "2"}}, {"y", "z"}},
        {"clamped to the source", {{"BEGIN", "-4"}, {"END", "MAX"}}, {"x", "y", "z"}},
        {"begin past end", {{"BEGIN", "2"}, {"END", "1"}}, {}},
        {"expressions", {{"BEGIN", "$n-10"}, {"END", "$n/10"}}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVVarTable block(&global, &global);
        ASSERT_TRUE(runVar(block, "List", "$dst", "q;r;s;t"));
        // Cursor 3 lies past the end of every result below, which has three items at most, so a
        // copy that reset or clamped the cursor would be noticed. Moving the cursor this way
        // leaves the entry's plain value at q.
        static_cast<QVVarList*>(block.findComplexValue("$dst"))->index(3);
        ASSERT_TRUE(runVar(block, "", "$dst", "$l", c.range));
        EXPECT_EQ(itemsOf(block, "$dst"), c.items);
        // Items only: the cursor and the plain value stay.
        EXPECT_EQ(static_cast<QVVarList*>(block.findComplexValue("$dst"))->cursor(), 3);
        EXPECT_EQ(show(block.find("$dst")), "text 'q'");
    }
}

// Source and target are the same list here. The range has to be read before the old items are
// dropped, otherwise nothing would be left to copy.
TEST_F(VarScope, RangeOfAListIntoItself) {
    ASSERT_TRUE(runVar(global, "", "$l", "$l", {{"BEGIN", "1"}, {"END", "2"}}));
    EXPECT_EQ(itemsOf(global, "$l"), (std::vector<std::string>{"y", "z"}));
}

TEST_F(VarScope, DefCopiesAndNeverReplaces) {
    ASSERT_TRUE(runVar(global, "Def", "$copy", "$n"));
    EXPECT_EQ(show(global.find("$copy")), "num 10");
    // A second Def succeeds as a statement but changes nothing, so a script can run its
    // definitions again without losing values.
    ASSERT_TRUE(runVar(global, "Def", "$copy", "other"));
    EXPECT_EQ(show(global.find("$copy")), "num 10");
    ASSERT_TRUE(runVar(global, "DefStrage", "$slot", "1"));
    ASSERT_TRUE(runVar(global, "BinaryStrage", "$common", "1"));
    EXPECT_EQ(global.find("$slot")->storage, 2);
    EXPECT_EQ(global.find("$common")->storage, 3);
    ASSERT_TRUE(runVar(global, "Remove", "$copy", ""));
    EXPECT_EQ(global.find("$copy"), nullptr);
}

TEST_F(VarScope, IncAndSize) {
    // Inc works on its right operand; $x is not defined and need not be. A plain number has no
    // next value and stays 10, while a list steps its cursor and its plain value follows, from x
    // to y.
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$n"));
    EXPECT_EQ(show(global.find("$n")), "num 10");
    ASSERT_TRUE(runVar(global, "Inc", "$x", "$l"));
    EXPECT_EQ(show(global.find("$l")), "text 'y'");

    ASSERT_TRUE(runVar(global, "ShuffleList", "$sh", "a;b;c"));
    ASSERT_TRUE(runVar(global, "Def", "$count", "-1"));
    struct Case {
        const char* of;
        const char* shown;
    };
    // The order matters, because $count is shared. The shuffle answers 2, not 3, as its definition
    // already drew one text. The last two operands have no size, so $count keeps that 2.
    const std::vector<Case> cases = {
        {"$l", "num 3"}, {"$sh", "num 2"}, {"$nolist", "num 2"}, {"$n", "num 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.of);
        auto statement = varStatement("Size", "$count", c.of);
        ASSERT_NE(statement, nullptr);
        global.execVarStatement(*statement);
        EXPECT_EQ(show(global.find("$count")), c.shown);
    }
    TraceCapture trace;
    // A text target refuses the numeric size: $s keeps ab and the refused 3 appears in the trace.
    ASSERT_TRUE(runVar(global, "Size", "$s", "$l"));
    EXPECT_EQ(show(global.find("$s")), "text 'ab'");
    EXPECT_TRUE(trace.contains("invalid type set. num=3"));
}

TEST_F(VarScope, AddAndDelItems) {
    ASSERT_TRUE(runVar(global, "List", "$dst", "a;X;b"));
    ASSERT_TRUE(runVar(global, "RandamNum", "$r", "1:6"));
    ASSERT_TRUE(runVar(global, "DataHandle", "$h", ""));
    struct Case {
        const char* name;
        const char* element;
        const char* value;
        std::vector<std::string> items;
    };
    // The cases build on each other, each starting from the items the previous one left. A
    // trailing < appends and ~ removes. Removing x takes both X and x, so removing the items of $l
    // afterwards finds just y and z. The last three name targets that take no items; they leave
    // $dst alone and still count as executed.
    const std::vector<Case> cases = {
        {"a list's items", "$dst<", "$l", {"a", "X", "b", "x", "y", "z"}},
        {"a number", "$dst<", "5", {"a", "X", "b", "x", "y", "z", "5"}},
        {"an expression", "$dst<", "$n+1", {"a", "X", "b", "x", "y", "z", "5", "11"}},
        {"every equal item, any case", "$dst~", "x", {"a", "b", "y", "z", "5", "11"}},
        {"a list's items removed", "$dst~", "$l", {"a", "b", "5", "11"}},
        {"onto a random", "$r<", "1", {"a", "b", "5", "11"}},
        {"onto a handle", "$h<", "1", {"a", "b", "5", "11"}},
        {"onto nothing", "$none<", "1", {"a", "b", "5", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runVar(global, "", c.element, c.value));
        EXPECT_EQ(itemsOf(global, "$dst"), c.items);
    }
}

TEST_F(VarScope, UnusedOperationNumbersDoNothing) {
    for (int op : {0, 8, 9, 10, 15, 17, 30, 32, -1}) {
        SCOPED_TRACE(op);
        QVGameParamVar statement;
        // The number is set directly because these operations have no use from a script word.
        // Execution answers true, yet $new is not defined and $n is not touched.
        statement.setInt(QVGameParamVar::kVarMode, op);
        statement.addText(QVGameParamVar::kLeftVar, "$new");
        statement.addText(QVGameParamVar::kRightVar, "1");
        EXPECT_TRUE(global.execVarStatement(statement));
        EXPECT_EQ(global.find("$new"), nullptr);
        EXPECT_EQ(show(global.find("$n")), "num 10");
    }
}

TEST_F(VarScope, ExpandPathReplacesVariableTokens) {
    ASSERT_TRUE(runVar(global, "Def", "$key", "赤"));
    struct Case {
        const char* path;
        const char* expanded;
    };
    // A name runs up to the next delimiter, so $s表 is looked up as a whole, is not defined and
    // stays as written. A variable that opens the path is not replaced either: $n stays, while
    // a/$n/b becomes a/10/b.
    const std::vector<Case> cases = {
        {"item[%$key]", "item[%赤]"},
        {"a/$n/b", "a/10/b"},
        {"a[$n]", "a[10]"},
        {"$n", "$n"},
        {"a/$unknown", "a/$unknown"},
        // "ポ" ends in 0x7C and "表" in 0x5C: no delimiters inside them.
        {"ポ/$s表", "ポ/$s表"},
        {"ポ/$s", "ポ/ab"},
    };
    TraceCapture trace;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string out;
        global.expandPath(c.path, out);
        EXPECT_EQ(out, c.expanded);
        // The resulting path is traced even when nothing in it was replaced.
        EXPECT_TRUE(trace.contains(std::string("path=") + c.expanded));
    }
}

TEST_F(VarScope, ParamValuesFromTexts) {
    ASSERT_TRUE(runVar(global, "DataHandle", "$h", ""));
    TraceCapture trace;
    struct Case {
        const char* text;
        int type;  // -1: no value
        const char* name;
        std::string shown;
    };
    // A variable's value carries the variable's name, a literal has an empty one. Only whole
    // numbers become ints, so 4.2 stays a string. A handle without a tree still gives a node
    // value, holding null; an undefined variable gives no value at all.
    const std::vector<Case> cases = {
        {"", QVParamValue::kString, "", ""},       {"$n", QVParamValue::kInt, "$n", "10"},
        {"$s", QVParamValue::kString, "$s", "ab"}, {"$l", QVParamValue::kList, "$l", "x,y,z"},
        {"$h", QVParamValue::kNode, "$h", "null"}, {"$missing", -1, "", ""},
        {"null", QVParamValue::kNull, "", ""},     {"-42", QVParamValue::kInt, "", "-42"},
        {"4.2", QVParamValue::kString, "", "4.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto value = makeParamValue(global, c.text);
        if (c.type < 0) {
            EXPECT_EQ(value, nullptr);
            EXPECT_TRUE(trace.contains(std::string("invalid varname. name=") + c.text));
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getType(), c.type);
        EXPECT_EQ(value->name, c.name);
        std::string shown;
        // as() answers null for a type that does not match, so at most one of these branches fills
        // the text. A null value matches none and leaves it empty.
        if (auto* n = value->as<QVParamInt>()) shown = std::to_string(n->value);
        if (auto* s = value->as<QVParamString>()) shown = s->value;
        if (auto* node = value->as<QVParamNode>()) shown = node->node ? "tree" : "null";
        if (auto* l = value->as<QVParamList>()) {
            for (const std::string& item : l->values) shown += (shown.empty() ? "" : ",") + item;
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(QVVarParamBool, SwitchTexts) {
    struct Case {
        std::unique_ptr<QVParamValue> value;
        bool expected;
    };
    std::vector<Case> cases;
    cases.push_back({std::make_unique<QVParamInt>("", 0), false});
    cases.push_back({std::make_unique<QVParamInt>("", -3), true});
    // The text is compared as a whole and without regard to case, not converted to a number: 0 is
    // false but 00 is true, and so is an empty text.
    for (const char* no : {"false", "FALSE", "0", "None"})
        cases.push_back({std::make_unique<QVParamString>("", no), false});
    for (const char* yes : {"true", "", "off", "00"})
        cases.push_back({std::make_unique<QVParamString>("", yes), true});
    cases.push_back({std::make_unique<QVParamNull>(), false});
    // A list counts as false whatever it holds, even an item that would be true as a number.
    cases.push_back({std::make_unique<QVParamList>("", std::vector<std::string>{"1"}), false});
    for (const Case& c : cases) {
        EXPECT_EQ(paramValueToBool(c.value.get()), c.expected) << c.value->getType();
    }
    EXPECT_FALSE(paramValueToBool(nullptr));
}

}  // namespace
