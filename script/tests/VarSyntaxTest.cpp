// Variable names, references, expressions and the @VAR element syntax.
#include <gtest/gtest.h>

#include <memory>

#include "script/QVGameParamVar.h"
#include "script/VarSyntax.h"
#include "support/TreeDump.h"

namespace {

TEST(VarSyntaxTest, VariableNames) {
    struct Case {
        const char* text;
        int flags;
        bool ok;
    };
    std::vector<Case> cases = {
        {"$_a1", 0, true}, {"$abc", 0, true},  {"$A9_", 0, true}, {"$1a", 0, false},
        {"$", 0, false},   {"$a-b", 0, false}, {"$a$", 0, false}, {"abc", 0, false},
        {"", 0, false},    {"", 1, true},      {"", 2, false},    {"abc", 1, true},
        {"$1a", 1, false}, {"12", 2, true},    {"-12", 2, true},  {"-", 2, false},
        {"1-2", 2, false}, {"1a", 2, false},   {"$a", 3, true},   {"$表", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVarName(c.text, c.flags), c.ok) << c.text << " " << c.flags;
    EXPECT_TRUE(isOnText("On"));
    EXPECT_FALSE(isOnText("ON "));
}

// Parses one value expression into a fresh @VAR statement at base 0 and
// answers the dump of the values it stored.
struct Expr {
    bool ok;
    std::string values;
    int operands = -1;
    bool compound = false;
};

Expr expression(const char* text) {
    QVGameParamVar var;
    Expr e;
    e.ok = parseVarExpression(var, text, 120000, &e.operands, &e.compound);
    e.values = dumpValues(&var);
    return e;
}

TEST(VarSyntaxTest, Expressions) {
    struct Case {
        const char* text;
        bool ok;
        const char* values;
        int operands;
        bool compound;
    };
    std::vector<Case> cases = {
        {"1", true, " 120005=1", 1, false},
        {"\"hello world\"", true, " 120005=hello world", 1, false},
        {"-1", true, " 120005=-1", 1, false},
        {"$a.b", true, " 120005=$a 120006=b", 1, true},
        {"$a[ 3 ]", true, " 120005=$a 120006=3", 1, true},
        {"$1a", false, "", -1, false},
        {"$b+2*3", true, " 120005=$b 120014=1 120015=2 120024=3 120025=3", 3, true},
        {"abc-1", true, " 120005=abc 120014=2 120015=1", 2, true},
        {"abc+def", true, " 120005=abc 120014=1 120015=def", 2, true},
        {"$a+1+", true, " 120005=$a 120014=1 120015=1 120024=1", 2, true},
        {"$a+", false, "", -1, false},
        {"$a % $b.c", true, " 120005=$a 120014=5 120015=$b 120016=c", 2, true},
        {"\"+\"+x", true, " 120005=+ 120014=1 120015=x", 2, true},
        {"1-abc", false, "", -1, false},
        {"2*3+abc", false, "", -1, false},
        {"+1+2", false, "", -1, false},
        {"1++2", false, "", -1, false},
        {"1+\"\"+2", false, "", -1, false},
        {"1+$2", false, "", -1, false},
    };
    for (const Case& c : cases) {
        Expr e = expression(c.text);
        EXPECT_EQ(e.ok, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(e.values, c.values) << c.text;
        EXPECT_EQ(e.operands, c.operands) << c.text;
        EXPECT_EQ(e.compound, c.compound) << c.text;
    }
}

TEST(VarSyntaxTest, References) {
    struct Case {
        bool member;
        const char* text;
        bool ok;
        const char* values;
    };
    std::vector<Case> cases = {
        {true, " $a . \"x y\" ", true, " 120005=$a 120006=x y"},
        {true, "$a.b.c", true, " 120005=$a 120006=b.c"},
        {true, "$a.", false, ""},
        {true, "a.b", false, ""},
        {false, "$a[\"k\"]", true, " 120005=$a 120006=k"},
        {false, "$a[]", false, ""},
        {false, "$a[$i]", true, " 120005=$a 120006=$i"},
        // "ゾ" ends in 0x5D, the byte of "]": it stays whole.
        {false, "$a[ゾ]", true, " 120005=$a 120006=ゾ"},
    };
    for (const Case& c : cases) {
        QVGameParamVar var;
        bool ok =
            c.member ? splitMemberRef(var, c.text, 120005) : splitIndexRef(var, c.text, 120005);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_EQ(dumpValues(&var), c.values) << c.text;
        }
    }
}

// A @VAR statement from elements given in order, as the by-name reader would
// deliver them.
struct Var {
    bool ok = true;
    std::string values;
};

Var var(std::vector<std::pair<const char*, const char*>> elements) {
    QVGameParamVar statement;
    Var v;
    for (auto [name, value] : elements) v.ok = v.ok && statement.setTextByName(name, value);
    v.values = dumpValues(&statement);
    return v;
}

TEST(VarSyntaxTest, VariableStatementElements) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> elements;
        bool ok;
        const char* values;
    };
    std::vector<Case> cases = {
        {"assignment", {{"$a", "1"}}, true, " 120002=$a 120005=1"},
        {"expression",
         {{"$a", "$b+2*3"}},
         true,
         " 120002=$a 120005=$b 120014=1 120015=2 120024=3 120025=3"},
        {"member target", {{"$a.hp", "3"}}, true, " 120002=$a 120003=hp 120005=3"},
        {"index target", {{"$a[2]", "3"}}, true, " 120002=$a 120003=2 120005=3"},
        {"bad target", {{"$1", "3"}}, false, ""},
        {"list addition", {{"$list<", "$x"}}, true, " 120001=6 120002=$list 120005=$x"},
        {"list removal", {{"$list ~", "3"}}, true, " 120001=7 120002=$list 120005=3"},
        {"range", {{"$r", "6:1"}}, true, " 120001=13 120002=$r 130101=1 130301=6"},
        {"negative range", {{"$r", "-2 : -9"}}, true, " 120001=13 120002=$r 130101=-9 130301=-2"},
        {"equal range", {{"$r", "3:3"}}, false, ""},
        {"variable range", {{"$r", "1:$max"}}, true, " 120001=13 120002=$r 130101=1 130301=$max"},
        {"text range", {{"$r", "a:b"}}, false, ""},
        {"overflowing range", {{"$r", "1:99999999999"}}, false, ""},
        {"list",
         {{"VarMode", "List"}, {"$l", "a;b;;\" c \""}},
         true,
         " 120001=12 120002=$l 131000=3 131100=a 131101=b 131102=c"},
        {"stored list",
         {{"VarMode", "CommonListStrage"}, {"$l", ""}},
         true,
         " 120001=12 120002=$l 131000=0 131200=3"},
        {"list by semicolon", {{"$l", "x;y"}}, true, " 120002=$l 131000=2 131100=x 131101=y"},
        {"increment", {{"$i", "++"}}, true, " 120001=4 120002=$i"},
        {"increment mode",
         {{"VarMode", "inc"}, {"$i", "5++"}},
         true,
         " 120001=4 120002=$i 120005=5"},
        {"random mode", {{"VarMode", "RandamNum"}, {"$r", "1"}}, false, ""},
        {"handle storage", {{"VarMode", "DataHandleStrage"}}, true, " 120001=16 131200=2"},
        {"plain handle", {{"VarMode", "DataHandle"}}, true, " 120001=16"},
        {"unknown mode", {{"VarMode", "Copy"}}, false, ""},
        {"begin and end",
         {{"BEGIN", "$a+1"}, {"END", "max"}},
         true,
         " 132005=$a 132014=1 132015=1 133005=65535"},
        {"named storage", {{"LeftVar", "$a"}}, false, ""},
        {"unnamed", {{"x", "1"}}, false, ""},
    };
    for (const Case& c : cases) {
        Var v = var(c.elements);
        EXPECT_EQ(v.ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(v.values, c.values) << c.what;
        }
    }
}

// A long BEGIN expression must not run into the END record behind it.
TEST(VarSyntaxTest, ExpressionsStayInsideTheirRecord) {
    auto terms = [](int n) {
        std::string text = "1";
        for (int i = 1; i < n; ++i) text += "+1";
        return text;
    };
    Var fits = var({{"END", "7"}, {"BEGIN", terms(kMaxExprOperands).c_str()}});
    EXPECT_TRUE(fits.ok);
    EXPECT_NE(fits.values.find(" 133005=7"), std::string::npos);
    EXPECT_FALSE(var({{"END", "7"}, {"BEGIN", terms(kMaxExprOperands + 1).c_str()}}).ok);

    QVGameParamVar statement;
    int operands = 0;
    EXPECT_TRUE(parseVarExpression(statement, terms(10), 40210, &operands, nullptr, 10));
    EXPECT_EQ(operands, 10);
    EXPECT_FALSE(parseVarExpression(statement, terms(11), 40210, nullptr, nullptr, 10));
    // A trailing operator after the last operand the record holds would be
    // stored at base + 104, in the next record.
    EXPECT_TRUE(parseVarExpression(statement, terms(9) + "+", 40210, nullptr, nullptr, 10));
    EXPECT_FALSE(parseVarExpression(statement, terms(10) + "+", 40210, nullptr, nullptr, 10));
    EXPECT_FALSE(statement.hasParam(40210 + 104));
}

TEST(VarSyntaxTest, ListsHoldAtMost99Items) {
    std::string items;
    for (int i = 0; i < 99; ++i) items += "i" + std::to_string(i) + ";";
    EXPECT_TRUE(var({{"VarMode", "List"}, {"$l", items.c_str()}}).ok);
    items += "one more";
    EXPECT_FALSE(var({{"VarMode", "List"}, {"$l", items.c_str()}}).ok);
}

}  // namespace
