/*
 * Checks how a variable entry takes in text, applies operators, gives its value as text and names
 * its type. Most tests walk a table of cases: small helpers build the starting entries, the
 * operation runs on a copy, and the entry is then rendered as a string, so type and content are
 * compared together. The return value is checked separately, because an operation may count as
 * applied and still leave the content unchanged. The tests with handles and other complex values
 * attach them to the entry by plain pointer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "datanode/QVDataRoot.h"
#include "engine/vars/QVVarEntry.h"
#include "engine/vars/QVVarNode.h"
#include "engine/vars/QVVarValue.h"

namespace {

// Sets only the type and the number; the remaining fields keep their defaults, with no complex
// value attached.
QVVarEntry number(int32_t n) {
    QVVarEntry e;
    e.type = QVVarEntry::kTypeNumber;
    e.number = n;
    return e;
}

QVVarEntry text(const std::string& t) {
    QVVarEntry e;
    e.type = QVVarEntry::kTypeText;
    e.text = t;
    return e;
}

// The type is part of the string, so number 42 and text '42' differ. The quotes make an empty text
// or a leading space visible in a failure message.
std::string show(const QVVarEntry& e) {
    switch (e.type) {
        case QVVarEntry::kTypeNumber:
            return "num " + std::to_string(e.number);
        case QVVarEntry::kTypeText:
            return "text '" + e.text + "'";
    }
    // Reached by an entry that is neither number nor text, such as a default-built one.
    return "none";
}

// A complex value of a given kind, standing in for the kinds this test does
// not build.
class KindValue : public QVVarValue {
public:
    // The name is arbitrary and there is no owning scope; the tests depend only on the kind.
    explicit KindValue(int kind) : QVVarValue("$v", nullptr), kind_(kind) {}
    bool setup(QVStatement&) override { return true; }
    std::string getValue() override { return ""; }
    bool advance() override { return true; }
    std::string index(int) override { return ""; }
    int getKind() const override { return kind_; }
    bool acceptsItems() const override { return false; }

private:
    int kind_;
};

// The type the entry already has decides. A number takes whole numbers, reads a lone "-" as 0, and
// refuses "abc" and "1.5", keeping 5. A text stays text even for "42". An untyped entry becomes a
// number for "-12", but a text for " 7" with its leading space and for an empty input.
TEST(QVVarEntrySetFromText, FollowsTheVariablesType) {
    struct Case {
        QVVarEntry start;
        const char* input;
        bool changed;
        std::string after;
    };
    const std::vector<Case> cases = {
        {number(5), "12", true, "num 12"},      {number(5), "-", true, "num 0"},
        {number(5), "abc", false, "num 5"},     {number(5), "1.5", false, "num 5"},
        {QVVarEntry(), "-12", true, "num -12"}, {QVVarEntry(), " 7", true, "text ' 7'"},
        {QVVarEntry(), "", true, "text ''"},    {text("old"), "42", true, "text '42'"},
        {text("old"), "", true, "text ''"},
    };
    // Copied on purpose: setFromText changes the entry, and the table is const.
    for (Case c : cases) {
        // Shows the starting entry, so it has to be built before setFromText changes it.
        SCOPED_TRACE(show(c.start) + " <- " + c.input);
        EXPECT_EQ(c.start.setFromText(c.input), c.changed);
        EXPECT_EQ(show(c.start), c.after);
    }
}

// The type of the accumulator decides the outcome: number 2 plus text "10" gives 12, while text
// "n=" plus number 7 gives "n=7". An untyped accumulator takes its type from the source for assign
// and add, and refuses multiply.
TEST(QVVarEntryAssignOp, AppliesEachOperatorToTheAccumulator) {
    using E = QVVarEntry;
    struct Case {
        const char* label;
        QVVarEntry acc;
        int op;
        QVVarEntry source;
        // The expected return value, which isn't the same as a change: 7 divided by 0 returns true
        // and stays 7, while a text minus a number returns false.
        bool applied;
        std::string after;
    };
    // A word counts as 0 where a number is needed, so dividing by "x" acts like dividing by zero.
    // Division cuts toward zero: -7 / 2 is -3, and -7 remainder 3 is -1. In the wrap cases only
    // the low 32 bits remain, so 65536 * 65536 = 2^32 gives 0.
    const std::vector<Case> cases = {
        {"assign untyped takes number", E(), E::kOpAssign, number(3), true, "num 3"},
        {"assign untyped takes text", E(), E::kOpAssign, text("x"), true, "text 'x'"},
        {"assign untyped from untyped", E(), E::kOpAssign, E(), false, "none"},
        {"assign number from text", number(1), E::kOpAssign, text("25"), true, "num 25"},
        {"assign number from word", number(1), E::kOpAssign, text("abc"), true, "num 0"},
        {"assign text from number", text("a"), E::kOpAssign, number(-4), true, "text '-4'"},
        {"add untyped", E(), E::kOpAdd, number(9), true, "num 9"},
        {"add numbers", number(2), E::kOpAdd, number(3), true, "num 5"},
        {"add number text", number(2), E::kOpAdd, text("10"), true, "num 12"},
        {"append number", text("n="), E::kOpAdd, number(7), true, "text 'n=7'"},
        {"append text", text("ab"), E::kOpAdd, text("cd"), true, "text 'abcd'"},
        {"subtract", number(10), E::kOpSubtract, number(4), true, "num 6"},
        {"multiply by text", number(6), E::kOpMultiply, text("7"), true, "num 42"},
        {"subtract from text", text("ab"), E::kOpSubtract, number(1), false, "text 'ab'"},
        {"multiply untyped", E(), E::kOpMultiply, number(2), false, "none"},
        {"divide truncates", number(-7), E::kOpDivide, number(2), true, "num -3"},
        {"divide by zero keeps", number(7), E::kOpDivide, number(0), true, "num 7"},
        {"divide zero keeps", number(0), E::kOpDivide, number(5), true, "num 0"},
        {"divide by word keeps", number(8), E::kOpDivide, text("x"), true, "num 8"},
        {"remainder", number(-7), E::kOpRemainder, number(3), true, "num -1"},
        {"remainder by zero", number(7), E::kOpRemainder, number(0), true, "num 0"},
        {"remainder of zero", number(0), E::kOpRemainder, number(3), true, "num 0"},
        {"unknown operator", number(1), 6, number(1), false, "num 1"},
        {"negative operator", number(1), -1, number(1), false, "num 1"},
        // 32-bit wrap-around instead of overflow; the minimum over -1 must
        // not trap.
        {"add wraps", number(INT_MAX), E::kOpAdd, number(1), true, "num -2147483648"},
        {"subtract wraps", number(INT_MIN), E::kOpSubtract, number(1), true, "num 2147483647"},
        {"multiply wraps", number(65536), E::kOpMultiply, number(65536), true, "num 0"},
        {"minimum over -1", number(INT_MIN), E::kOpDivide, number(-1), true, "num -2147483648"},
        {"minimum mod -1", number(INT_MIN), E::kOpRemainder, number(-1), true, "num 0"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.acc.assignOp(c.op, c.source), c.applied);
        EXPECT_EQ(show(c.acc), c.after);
    }
}

// "NULL" appears only for an entry whose value is a node handle without a tree. An entry with no
// complex value and no type gives an empty text.
TEST(QVVarEntryValueText, NumberTextOrNullForAnEmptyHandle) {
    EXPECT_EQ(number(-15).valueText(), "-15");
    EXPECT_EQ(text("abc").valueText(), "abc");
    EXPECT_EQ(QVVarEntry().valueText(), "");

    QVVarNode handle("$h", nullptr);
    QVVarEntry e = text("");
    e.value = &handle;
    EXPECT_EQ(e.valueText(), "NULL");
    // The same entry now gives its own empty text: the entry points at the handle, so the tree set
    // here is seen without touching the entry.
    handle.setTree(new QVDataRoot());
    EXPECT_EQ(e.valueText(), "");
    KindValue list(QVVarValue::kKindList);
    e.value = &list;
    e.text = "item";
    EXPECT_EQ(e.valueText(), "item");
}

// The storage number gives the prefix: none for 1, ○ for 2, ◎ for 3. An attached value decides the
// rest, whatever the entry's type is; without one, an untyped entry is named Number.
TEST(QVVarEntryTypeName, StoragePrefixAndKind) {
    KindValue list(QVVarValue::kKindList);
    KindValue random(QVVarValue::kKindRandom);
    KindValue shuffle(QVVarValue::kKindShuffle);
    // 16 is none of the four kinds, so only the storage prefix is left of the name.
    KindValue other(16);
    QVVarNode empty("$e", nullptr);

    QVVarNode source("$s", nullptr);
    auto* tree = new QVDataRoot();
    // The path Top/A has to exist before linkTo is called below, so the nodes are added first.
    QVDataNode* top = new QVDataNode("Top");
    tree->addChild(top);
    top->addChild(new QVDataNode("A"));
    source.setTree(tree);
    // Declared after source and therefore destroyed before it, so the view goes while the handle
    // it refers to still exists.
    QVVarNode reference("$r", nullptr);
    auto* view = new QVDataRoot();
    // Linking is what turns the tree into a view: the handle that gets it is named Node(Ref), the
    // one with the original tree Node(Src).
    ASSERT_TRUE(view->linkTo(tree, "Top/A"));
    reference.setTree(view);

    struct Case {
        int32_t storage;
        int32_t type;
        QVVarValue* value;
        std::string name;
    };
    const std::vector<Case> cases = {
        {1, QVVarEntry::kTypeNumber, nullptr, "Number"},
        {1, QVVarEntry::kTypeNone, nullptr, "Number"},
        {1, QVVarEntry::kTypeText, nullptr, "String"},
        {2, QVVarEntry::kTypeText, nullptr, "○String"},
        {3, QVVarEntry::kTypeNumber, nullptr, "◎Number"},
        {1, QVVarEntry::kTypeText, &list, "List"},
        {2, QVVarEntry::kTypeText, &list, "○List"},
        {1, QVVarEntry::kTypeNumber, &random, "Random"},
        {3, QVVarEntry::kTypeText, &shuffle, "◎Shuffle"},
        {1, QVVarEntry::kTypeText, &other, ""},
        {2, QVVarEntry::kTypeText, &other, "○"},
        {1, QVVarEntry::kTypeText, &empty, "Node"},
        {2, QVVarEntry::kTypeText, &source, "○Node(Src)"},
        {1, QVVarEntry::kTypeText, &reference, "Node(Ref)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry for each case, so no storage, type or value carries over from the one
        // before.
        QVVarEntry e;
        e.storage = c.storage;
        e.type = c.type;
        e.value = c.value;
        EXPECT_EQ(e.typeName(), c.name);
    }
}

}  // namespace
