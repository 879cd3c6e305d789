#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pluginbase/ParamString.h"

namespace {

// One word per value: "null", "int 12", "str 'x'", "list 'a' 'b'".
std::vector<std::string> describe(const QVParamSet& set) {
    std::vector<std::string> out;
    for (QVParamValue* v : set.values()) {
        if (!v) {
            out.push_back("missing");
            continue;
        }
        std::string word = v->name.empty() ? "" : v->name + ":";
        if (v->as<QVParamNull>()) {
            word += "null";
        } else if (auto* i = v->as<QVParamInt>()) {
            word += "int " + std::to_string(i->value);
        } else if (auto* s = v->as<QVParamString>()) {
            word += "str '" + s->value + "'";
        } else if (auto* l = v->as<QVParamList>()) {
            word += "list";
            for (const std::string& item : l->values) word += " '" + item + "'";
        } else {
            word += "kind " + std::to_string(v->getType());
        }
        out.push_back(word);
    }
    return out;
}

struct ParseCase {
    const char* text;
    std::vector<std::string> values;
};

TEST(ParseParamString, TurnsEachTokenIntoOneTypedValue) {
    const std::vector<ParseCase> cases = {
        {"", {"str ''"}},
        {";", {"str ''", "str ''"}},
        {"NULL;null;NuLl", {"null", "null", "null"}},
        {"NULLx; NULL", {"str 'NULLx'", "str ' NULL'"}},
        {"12;-3;-;+4; 5;1.5", {"int 12", "int -3", "int 0", "str '+4'", "str ' 5'", "str '1.5'"}},
        {"007;--1;3-", {"int 7", "str '--1'", "str '3-'"}},
        {"a|b|c", {"list 'a' 'b' 'c'"}},
        {"a|", {"list 'a' ''"}},
        {"1|2;x", {"list '1' '2'", "str 'x'"}},
        {"\"x;y\";z", {"str 'x;y'", "str 'z'"}},
        {"\"a|b\"", {"list 'a' 'b'"}},
        {"abc\"def", {"str 'abcdef'"}},
        {"\"open;rest", {"str 'open;rest'"}},
        {" a ; b ", {"str ' a '", "str ' b '"}},
        // The second byte of ポ (0x83 0x7C) is the byte of "|".
        {"ポ;ポ|表", {"str 'ポ'", "list 'ポ' '表'"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<QVParamSet> set = parseParamString(c.text);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(describe(*set), c.values);
    }
}

TEST(ParseParamString, NullTextGivesOneEmptyString) {
    std::unique_ptr<QVParamSet> set = parseParamString(nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(describe(*set), std::vector<std::string>{"str ''"});
}

TEST(ParseParamString, IntegersBeyondInt32SaturateInsteadOfWrapping) {
    std::unique_ptr<QVParamSet> set =
        parseParamString("2147483647;2147483648;99999999999999999999;-2147483648;-2147483649");
    EXPECT_EQ(describe(*set),
              (std::vector<std::string>{"int 2147483647", "int 2147483647", "int 2147483647",
                                        "int -2147483648", "int -2147483648"}));
}

struct TokenCase {
    const char* text;
    const char* separators;
    int countGiven;
    std::vector<std::string> tokens;
    bool result;
};

TEST(TokenizeQuoted, SplitsOutsideQuotesAndChecksTheCount) {
    const std::vector<TokenCase> cases = {
        {"a,b;c", ",;", 3, {"a", "b", "c"}, true},
        {"a,b;c", ",;", 2, {"a", "b", "c"}, false},
        {"a,b;c", ",;", 1, {"a", "b", "c"}, true},
        {"", ",", 1, {""}, true},
        {"", ",", 0, {""}, false},
        {"a,", ",", 2, {"a", ""}, true},
        {",,", ",", 3, {"", "", ""}, true},
        {"\"a,b\",c", ",", 2, {"a,b", "c"}, true},
        {"\"\"", ",", 1, {""}, true},
        {"x\"y,z", ",", 1, {"xy,z"}, true},
        {" a , b ", ",", 2, {" a ", " b "}, true},
        // Trail byte 0x7C of ポ is not a separator; a double-byte separator is one.
        {"ポ|a", "|", 2, {"ポ", "a"}, true},
        {"a、b", "、", 2, {"a", "b"}, true},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        int count = c.countGiven;
        std::vector<std::string> out = {"stale"};
        EXPECT_EQ(tokenizeQuoted(c.text, c.separators, count, out), c.result);
        EXPECT_EQ(out, c.tokens);
        EXPECT_EQ(count, static_cast<int>(c.tokens.size()));
    }
}

TEST(TokenizeQuoted, EmptySeparatorSetGivesNothing) {
    for (const char* separators : {"", static_cast<const char*>(nullptr)}) {
        int count = 1;
        std::vector<std::string> out = {"stale"};
        EXPECT_FALSE(tokenizeQuoted("a,b", separators, count, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(count, 0);
    }
}

TEST(AppendWideToken, AppendsTheProgramTextUntrimmed) {
    std::vector<std::string> out = {"first"};
    appendWideToken(L" 表示 ", out);
    EXPECT_EQ(out, (std::vector<std::string>{"first", " 表示 "}));
}

}  // namespace
