// Condition records: tokenizer, parser, comparisons and their error texts.
#include <gtest/gtest.h>

#include <memory>

#include "script/CondParser.h"
#include "script/CondTokens.h"
#include "script/QVGameParamCond.h"
#include "script/StatementFactory.h"
#include "support/TreeDump.h"

namespace {

TEST(CondParserTest, SplitTokensKeepsQuotesAndDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        int count;
        bool ok;
        std::vector<std::string> tokens;
    };
    std::vector<Case> cases = {
        {"($a = 1 & $b)", "()&|", 1, true, {"(", "$a = 1", "&", "$b", ")"}},
        {"a{\"{b}\"}c", "{}", 1, true, {"a", "{", "\"{b}\"", "}", "c"}},
        {" \t{ }", "{}", 1, true, {"{", "}"}},
        {"a|b", "|", 3, true, {"a", "|", "b"}},
        {"a|b", "|", 2, false, {"a", "|", "b"}},
        // Trail bytes 0x7C and 0x5C are no delimiters: "ポ" is 0x83 0x7C.
        {"ポ|表", "|\\", 1, true, {"ポ", "|", "表"}},
    };
    for (const Case& c : cases) {
        int count = c.count;
        std::vector<std::string> tokens;
        EXPECT_EQ(splitTokens(c.text, c.delimiters, count, tokens), c.ok) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.tokens.size()));
    }
    int count = 1;
    std::vector<std::string> tokens;
    EXPECT_FALSE(splitTokens("", "|", count, tokens));
    EXPECT_FALSE(splitTokens("a", "", count, tokens));
}

TEST(CondParserTest, FindClosingParenCountsNesting) {
    std::vector<std::string> tokens = {"(", "(", "a", ")", "b", ")", ")"};
    EXPECT_EQ(findClosingParen(tokens, 0, 7), 5);
    EXPECT_EQ(findClosingParen(tokens, 1, 7), 3);
    EXPECT_EQ(findClosingParen(tokens, 0, 5), -1);
}

TEST(CondParserTest, ConditionNodesHoldOneBodyAndTheirConditions) {
    QVCondNode root;
    EXPECT_EQ(root.getKind(), QVStatement::kKindContainer);
    EXPECT_EQ(root.getTypeId(), 9801);
    std::string error;
    EXPECT_TRUE(root.checkParamName("Anything", "1", &error));
    EXPECT_EQ(root.getParamId("chaintype"), 2);
    EXPECT_EQ(root.getParamName(3), "SATEMENT");

    auto* body = new QVGameParamCond;
    ASSERT_TRUE(root.addStatement(body));
    EXPECT_EQ(body->parent(), &root);
    auto* second = new QVGameParamCond;
    EXPECT_FALSE(root.addStatement(second));
    EXPECT_TRUE(root.setBody(body));  // the same body again changes nothing
    EXPECT_EQ(root.getFirstChild(), body);
    EXPECT_TRUE(root.setBody(second));  // the old body is deleted
    EXPECT_EQ(std::vector<QVStatement*>(root.children().begin(), root.children().end()),
              (std::vector<QVStatement*>{second}));

    QVCondNode* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = new QVCondNode;
        kids[i]->initCondition(i == 0 ? 2 : 3, 1, "t", nullptr);
    }
    root.addCondition(kids[0]);
    root.addCondition(kids[1]);
    kids[0]->addCondition(kids[2]);
    EXPECT_EQ(root.countConditions(-1), 2);
    EXPECT_EQ(root.countConditions(3), 1);
    EXPECT_EQ(kids[0]->nextCondition(), kids[1]);
    EXPECT_EQ(kids[2]->parentCondition(), kids[0]);
    std::vector<QVCondNode*> all;
    root.collectConditions(all);
    EXPECT_EQ(all, (std::vector<QVCondNode*>{&root, kids[0], kids[2], kids[1]}));
    std::string text;
    EXPECT_TRUE(kids[1]->getText(3, text));
    EXPECT_EQ(text, "t");
}

struct Parsed {
    std::unique_ptr<QVCondNode> root;
    std::string error;
};

Parsed parse(const char* text) {
    Parsed p;
    p.root.reset(parseCondition(text, createStatementByKeyword, &p.error));
    return p;
}

TEST(CondParserTest, ConditionsBecomeNodeTrees) {
    struct Case {
        const char* text;
        const char* dump;
    };
    std::vector<Case> cases = {
        {"($a=1)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=1 140002=$a 140005=1 140007=3 140008=1\n"},
        {"@While($i<10&$j>=2)",
         "@CONDITION 140000=@While 140007=1 140008=1\n"
         "  ? 140001=3 140002=$i 140005=10 140007=3 140008=1\n"
         "  ? 140001=4 140002=$j 140005=2 140007=3 140008=2\n"},
        {"(((a=1)|(b=2))&c=3)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140007=2 140008=1\n"
         "    ? 140007=2 140008=1\n"
         "      ? 140001=1 140002=a 140005=1 140007=3 140008=1\n"
         "    ? 140007=2 140008=3\n"
         "      ? 140001=1 140002=b 140005=2 140007=3 140008=1\n"
         "  ? 140001=1 140002=c 140005=3 140007=3 140008=2\n"},
        {"($a=1&($b=2)|$c=3)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=1 140002=$a 140005=1 140007=3 140008=1\n"
         "  ? 140007=2 140008=2\n"
         "    ? 140001=1 140002=$b 140005=2 140007=3 140008=1\n"
         "  ? 140001=1 140002=$c 140005=3 140007=3 140008=3\n"},
        // Leading and trailing operators are accepted.
        {"(|$a=1&)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=1 140002=$a 140005=1 140007=3 140008=3\n"},
        {"(...)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=9 140007=3 140008=1\n"},
        // References split into name and member or index; quotes are removed.
        {"($p.hp <= $max[2])",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=5 140002=$p 140003=hp 140005=$max 140006=2 140007=3 140008=1\n"},
        {"($name = \"太郎\")",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=1 140002=$name 140005=太郎 140007=3 140008=1\n"},
        // "ポ" ends in the byte of "|".
        {"($a=ポ|$b=1)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=1 140002=$a 140005=ポ 140007=3 140008=1\n"
         "  ? 140001=1 140002=$b 140005=1 140007=3 140008=3\n"},
        {"($s>)",
         "@CONDITION 140007=1 140008=1\n"
         "  ? 140001=2 140002=$s 140007=3 140008=1\n"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        ASSERT_TRUE(p.root) << c.text << ": " << p.error;
        EXPECT_EQ(dumpTree(p.root.get()), c.dump) << c.text;
    }
}

TEST(CondParserTest, NotEqualStoresOperatorZero) {
    Parsed p = parse("($x!=3)");
    ASSERT_TRUE(p.root);
    QVCondNode* value = p.root->firstCondition();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getIntValue(QVGameParamCond::kIfMode), QVGameParamCond::kNotEqual);
    std::string left;
    value->getText(QVGameParamCond::kLeft, left);
    EXPECT_EQ(left, "$x");
}

TEST(CondParserTest, FaultyConditionsAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    std::vector<Case> cases = {
        {"((a=1)|(b=2))&c=3", "invalid statement. ((a=1)|(b=2))&c=3"},
        {"a=1)", "invalid statement. a=1)"},
        {"()", "invalid statement. ()"},
        {"x y (a=1)z", "invalid statement. x y (a=1)z"},
        {"(a=1 b=2)", "not define operation."},
        {"(a=1)(b=2)", "invalid statement. ()"},
        {"($a=1&($b=2)$c=3)", "invalid statement. $c=3"},
        {"(($a=1)($b=2))", "invalid statement. &|"},
        {"($a=1&|$b=2)", "invalid statement. |"},
        {"($a=1&&$b=2)", "invalid statement. &"},
        {"($x==3)", "not define operation."},
        {"($x=\"a=b\")", "not define operation."},
        {"($x=1=)", "not define operation."},
        {"(a<b<c)", "not define operation."},
        {"(a=b!c)", "statement error. condtion=a=b!c"},
        {"(1.5=$a)", "statement error. condtion=1.5=$a"},
        {"($a[=1)", "statement error. condtion=$a[=1"},
        {"(a!b!c)", "not define operation."},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.text);
        EXPECT_FALSE(p.root) << c.text;
        EXPECT_EQ(p.error, c.error) << c.text;
    }
}

TEST(CondParserTest, NestingIsBounded) {
    std::string ok = std::string(kMaxCondNesting, '(') + "$a=1" + std::string(kMaxCondNesting, ')');
    EXPECT_TRUE(parse(ok.c_str()).root);
    std::string deep(100000, '(');
    deep += "$a=1" + std::string(100000, ')');
    Parsed p = parse(deep.c_str());
    EXPECT_FALSE(p.root);
    EXPECT_EQ(p.error, "invalid statement. nesting too deep.");
}

}  // namespace
