#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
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

// A value is told by its bytes once the quotes are gone: parts that quotes
// kept apart are judged together, and the bytes are the canonical ones.
TEST(ParseParamString, JudgesTheTokenAsItsQuotesLeaveIt) {
    const std::vector<ParseCase> cases = {
        {"\"NULL\";N\"UL\"L;\"\"", {"null", "null", "str ''"}},
        {"1\"2\";\"-\"3;\"\"7", {"int 12", "int -3", "int 7"}},
        {"a\"|\"b;\"|\"", {"list 'a' 'b'", "list '' ''"}},
        {"|;||", {"list '' ''", "list '' '' ''"}},
        // A "|" before a double-byte character, and none beside one.
        {"x|ポ;xポ;ポx|", {"list 'x' 'ポ'", "str 'xポ'", "list 'ポx' ''"}},
        // A lead byte and "|" joined once the quotes are dropped read as ポ.
        {"\x83\"\"|;x", {"str '\x83|'", "str 'x'"}},
        // A duplicate pair becomes the preferred one, in a string and in a list item.
        {"\xED\x40;\xED\x40|\"\xED\x40\"", {"str '\xFA\x5C'", "list '\xFA\x5C' '\xFA\x5C'"}},
        {"\x81\"\"\x40;\x81", {"str '\x81\x40'", "str '\x81'"}},
        {"a long text of more than fifteen bytes;another one, also longer than that",
         {"str 'a long text of more than fifteen bytes'",
          "str 'another one, also longer than that'"}},
        {"\"a long quoted text; with its separator\"|and a long second item here",
         {"list 'a long quoted text; with its separator' 'and a long second item here'"}},
        {"0123456789012345678901234567890;-0", {"int 2147483647", "int 0"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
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

// Tokens are the program text of the characters between separators: bytes
// that a quote or a separator parts are never joined into a character, and a
// character that cp932 encodes twice comes back in its preferred form.
TEST(TokenizeQuoted, TokensAreTheCharactersConvertedBack) {
    const std::vector<TokenCase> cases = {
        // 0x81 before a quote is an unpaired lead; after the quote 0x40 is "@".
        {"\x81\"\"\x40", ",", 1, {"\x81\x40"}, true},
        {"\x81,\x40", ",", 2, {"\x81", "\x40"}, true},
        // An undefined pair keeps both bytes, and its trail 0x7C is not a "|".
        {"\x85\x7C|b", "|", 2, {"\x85\x7C", "b"}, true},
        // A duplicate becomes cp932's preferred code, also when quoted.
        {"\xED\x40;\"\xED\x40\"", ";", 2, {"\xFA\x5C", "\xFA\x5C"}, true},
        // A lead and a trail parted by a quote stay two characters: the raw
        // lead and "@", not the duplicate pair they would make together.
        {"\xED\"\x40\"", ";", 1, {"\xED\x40"}, true},
        {"\x80\xA0\xFF;\xFD", ";", 2, {"\x80\xA0\xFF", "\xFD"}, true},
        // A lead byte at the very end.
        {"a;\x81", ";", 2, {"a", "\x81"}, true},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        int count = c.countGiven;
        std::vector<std::string> out;
        EXPECT_EQ(tokenizeQuoted(c.text, c.separators, count, out), c.result);
        EXPECT_EQ(out, c.tokens);
    }
}

// Against splitting the wide form and converting each token back, over short
// texts of separators, quotes, lead, trail, raw and duplicate bytes between
// runs of plain letters.
TEST(TokenizeQuoted, AgreesWithSplittingTheWideText) {
    auto wideSplit = [](const std::string& text, const std::wstring& seps) {
        std::vector<std::string> out;
        std::wstring token;
        bool quoted = false;
        for (const wchar_t c : plat::text::toWide(text)) {
            if (c == L'"') {
                quoted = !quoted;
            } else if (!quoted && seps.find(c) != std::wstring::npos) {
                out.push_back(plat::text::fromWide(token));
                token.clear();
            } else {
                token += c;
            }
        }
        out.push_back(plat::text::fromWide(token));
        return out;
    };
    const int alphabet[] = {'a',  '"',  ';',  '|',  '@',  'A',  0x81, 0x83, 0x85, 0xED,
                            0x40, 0x5C, 0x7C, 0x80, 0xA0, 0xFA, 0xFC, 0xFF, 0x8B, 0x94};
    const int letters = sizeof alphabet / sizeof alphabet[0];
    uint32_t seed = 11;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = 1 + static_cast<int>(next() % 12);
        for (int k = 0; k < n; ++k) {
            // Runs of plain letters too, long enough to be passed over a word at a time.
            if (next() % 3 == 0)
                text.append(1 + next() % 19, 'x');
            else
                text += static_cast<char>(alphabet[next() % letters]);
        }
        // "、" (0x81 0x41) as a separator too: a double-byte one.
        for (const char* separators : {";|", "\x81\x41"}) {
            int count = 1;
            std::vector<std::string> out;
            tokenizeQuoted(text.c_str(), separators, count, out);
            ASSERT_EQ(out, wideSplit(text, plat::text::toWide(separators)))
                << testing::PrintToString(text) << " split at "
                << testing::PrintToString(std::string(separators));
        }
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
