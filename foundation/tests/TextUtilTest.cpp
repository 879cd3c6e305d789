#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/TextUtil.h"

using Tokens = std::vector<std::string>;

namespace {

// "ソ" and "表" end in the byte of "\"; "ポ" ends in the byte of "|".
const std::string kSo = "ソ";
const std::string kHyo = "表";
const std::string kPo = "ポ";

}  // namespace

TEST(TextUtilSplit, CountRule) {
    struct Case {
        int countIn;
        bool result;
    };
    for (const Case& c : {Case{3, true}, Case{2, false}, Case{1, true}, Case{4, false}}) {
        SCOPED_TRACE(c.countIn);
        int count = c.countIn;
        Tokens tokens{"old"};
        EXPECT_EQ(splitText("1,2,3", ",", count, tokens), c.result);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(tokens, (Tokens{"1", "2", "3"}));
    }
}

TEST(TextUtilSplit, Tokens) {
    struct Case {
        std::string text;
        const char* delimiters;
        Tokens expected;
    };
    const Case cases[] = {
        {" a , b ", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"a\tb", ",", {"a\tb"}},                       // tabs are not trimmed
        {"\r\n x \r\n", ",", {"x"}},
        {"1,2.3", ",.", {"1", "2", "3"}},
        {kSo + "\\" + kHyo, "\\", {kSo, kHyo}},  // trail bytes are not "\"
        {kPo + "|a", "|", {kPo, "a"}},
        {"a、b", "、", {"a", "b"}},                     // double-byte delimiter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int count = 1;
        Tokens tokens;
        EXPECT_TRUE(splitText(c.text.c_str(), c.delimiters, count, tokens));
        EXPECT_EQ(tokens, c.expected);
        EXPECT_EQ(count, static_cast<int>(c.expected.size()));
    }
}

TEST(TextUtilSplit, EmptyDelimitersChangeNothing) {
    int count = 7;
    Tokens tokens{"keep"};
    EXPECT_FALSE(splitText("a,b", "", count, tokens));
    EXPECT_FALSE(splitQuoted("a,b", nullptr, count, tokens));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(tokens, Tokens{"keep"});
}

TEST(TextUtilSplit, QuotesProtectDelimiters) {
    int count = 3;
    Tokens tokens;
    EXPECT_TRUE(splitQuoted("play \"two words\" end", " ", count, tokens));
    EXPECT_EQ(tokens, (Tokens{"play", "two words", "end"}));
    count = 2;
    EXPECT_FALSE(splitQuoted("a \"b c\" d", " ", count, tokens));
    EXPECT_EQ(count, 3);
    // Without quote handling the quotes stay and the blank splits.
    count = 1;
    EXPECT_TRUE(splitText("\"b c\"", " ", count, tokens));
    EXPECT_EQ(tokens, (Tokens{"\"b", "c\""}));
}

TEST(TextUtilSplit, InTwo) {
    struct Case {
        std::string text;
        bool last;
        bool result;
        std::string left, right;
    };
    const Case cases[] = {
        {" key = a=b ", false, true, "key", "a=b"},
        {" key = a=b ", true, true, "key = a", "b"},
        {"novalue", false, false, "L", "R"},
        {"", false, false, "L", "R"},
        {kSo + "=" + kHyo, false, true, kSo, kHyo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string left = "L", right = "R";
        EXPECT_EQ(c.last ? splitAtLast(c.text.c_str(), "=", left, right)
                         : splitAtFirst(c.text.c_str(), "=", left, right),
                  c.result);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    std::string left = "L", right = "R";
    EXPECT_FALSE(splitAtFirst("a=b", "", left, right));
    EXPECT_EQ(left, "L");
}

TEST(TextUtilTrim, Cases) {
    struct Case {
        std::string text;
        int op;  // 0 left char, 1 right char, 2 left set, 3 right set
        const wchar_t* what;
        bool result;
        std::string expected;
    };
    const Case cases[] = {
        {"\\\\", 1, L"\\", true, ""},
        {"\\a\\\\", 1, L"\\", true, "\\a"},
        {"\\\\a", 0, L"\\", true, "a"},
        {"abc", 0, L"\\", false, "abc"},
        {kSo, 1, L"\\", false, kSo},             // its trail byte is not "\"
        {kSo + "\\", 1, L"\\", true, kSo},
        {" \tx\t ", 2, L" ", true, "\tx\t "},
        {"xy", 2, L"", false, "xy"},
        {"  x \r\n", 3, L" \r\n", true, "  x"},
        {"ab", 3, L"", false, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string t = c.text;
        bool r = false;
        switch (c.op) {
            case 0: r = trimLeftChar(t, c.what[0]); break;
            case 1: r = trimRightChar(t, c.what[0]); break;
            case 2: r = trimLeftSet(t, c.what); break;
            default: r = trimRightSet(t, c.what); break;
        }
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(t, c.expected);
    }
}

TEST(TextUtilTrim, CutAtLast) {
    struct Case {
        std::string text;
        bool result;
        std::string expected;
    };
    const Case cases[] = {{"a;;b;;", true, "a;;b"}, {";;x", true, ""}, {"abc", false, "abc"},
                          {"a;b", true, "a"},       {kHyo, false, kHyo}};
    for (const Case& c : cases) {
        std::string t = c.text;
        EXPECT_EQ(cutAtLast(t, L';'), c.result) << c.text;
        EXPECT_EQ(t, c.expected);
    }
    std::string path = "dir\\" + kHyo;
    EXPECT_TRUE(cutAtLast(path, L'\\'));
    EXPECT_EQ(path, "dir");
}

TEST(TextUtilChars, FindCountRemove) {
    const std::string mixed = kSo + "\\a\\" + kHyo;
    EXPECT_EQ(countChar(mixed.c_str(), L'\\'), 2);
    EXPECT_EQ(countChar("", L'\\'), 0);
    EXPECT_EQ(countChar(nullptr, L'\\'), 0);
    std::string out = "x";
    EXPECT_TRUE(removeChar(mixed.c_str(), L'\\', out));
    EXPECT_EQ(out, kSo + "a" + kHyo);
    EXPECT_FALSE(containsChar(kSo.c_str(), L'\\'));
    EXPECT_TRUE(containsChar(mixed.c_str(), L'a'));
    EXPECT_FALSE(containsChar("", L'a'));
    EXPECT_FALSE(endsWithChar(kHyo.c_str(), L'\\'));
    EXPECT_TRUE(endsWithChar("a\\", L'\\'));
    EXPECT_FALSE(endsWithChar("", L'\\'));
    EXPECT_TRUE(containsCharUnquoted("a \"b\" ,", L','));
    EXPECT_FALSE(containsCharUnquoted("a \",\" b", L','));
    EXPECT_FALSE(containsCharUnquoted("\"x\"", L'"'));
}

TEST(TextUtilChars, IsNumber) {
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"-", true}, Case{"", false}, Case{"1-2", false}, Case{"-12", true},
                          Case{"007", true}, Case{"1 ", false}, Case{"+1", false}, Case{"１", false},
                          Case{nullptr, false}})
        EXPECT_EQ(isNumber(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(TextUtilChars, EqualsNoCaseWild) {
    struct Case {
        const char* pattern;
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"A?C", "abc", true},   {"abc", "A?C", false}, {"", "", false},      {"ab", "abc", false},
        {"ＡＢ", "ａｂ", true}, {"?", "表", true},      {"表", "表", true},    {"a?", "b?", false},
    };
    for (const Case& c : cases) EXPECT_EQ(equalsNoCaseWild(c.pattern, c.text), c.expected) << c.pattern;
}

TEST(TextUtilReplace, NoCase) {
    std::string out;
    EXPECT_EQ(replaceNoCase("<next>", "", "A<NEXT>b<next>", out), 2);
    EXPECT_EQ(out, "Ab");
    EXPECT_EQ(replaceNoCase("<next>", "x", "plain", out), 0);
    EXPECT_EQ(out, "plain");
    EXPECT_EQ(replaceNoCase("", "x", "abc", out), 0);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(replaceNoCase("aa", "b", "aaa", out), 1);  // no overlaps, left to right
    EXPECT_EQ(out, "ba");
    // The same object as text and out.
    std::string text = "[br]one[BR]two";
    EXPECT_EQ(replaceNoCase("[BR]", "\n", text, text), 2);
    EXPECT_EQ(text, "\none\ntwo");
    // "\" inside a double-byte character is not matched.
    std::string so = kSo + "\\";
    EXPECT_EQ(replaceNoCase("\\", "/", so, out), 1);
    EXPECT_EQ(out, kSo + "/");
}

TEST(TextUtilLists, MoveCommonStrings) {
    Tokens first{"a", "b", "b", "c", "d"}, second{"b", "x", "d", "b"}, common{"keep"};
    EXPECT_TRUE(moveCommonStrings(first, second, common));
    EXPECT_EQ(first, (Tokens{"a", "c"}));
    EXPECT_EQ(second, (Tokens{"x"}));
    EXPECT_EQ(common, (Tokens{"keep", "b", "b", "d"}));
}

TEST(TextUtilValues, Conversions) {
    struct IntCase {
        const char* text;
        int expected;
    };
    for (const IntCase& c : {IntCase{"42", 42}, IntCase{"  -7x", -7}, IntCase{"x", 0}, IntCase{"", 0},
                             IntCase{"99999999999", INT_MAX}, IntCase{"-99999999999", INT_MIN},
                             IntCase{"+5", 5}})
        EXPECT_EQ(toInt(std::string(c.text)), c.expected) << c.text;
    EXPECT_EQ(fromInt(-12), "-12");
    EXPECT_EQ(packWords(0x1234, 0x5678), 0x12345678u);
    EXPECT_EQ(packWords(0x12345, 1), 0x23450001u);  // modulo 2^32
}

TEST(TextUtilValues, ParseColor) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    for (const Case& c : {Case{"255,128,0", 0x0080FFu}, Case{"0.0.0", 0u}, Case{"300,0,0", 44u},
                          Case{"1,2", 0u}, Case{"1,2,3,4", 0u}, Case{" 1 , 2 . 3 ", 0x030201u},
                          Case{"", 0u}, Case{"-1,0,0", 0xFFu}})
        EXPECT_EQ(parseColor(c.text), c.expected) << c.text;
}

TEST(TextUtilValues, XorBuffer) {
    const uint8_t key[3] = {0x11, 0x22, 0x44};
    uint8_t data[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(xorBuffer(data, 5, key, 3));
    EXPECT_EQ(data[3], 4 ^ 0x11);  // byte 3 meets key byte 0
    EXPECT_EQ(data[4], 5 ^ 0x22);
    EXPECT_TRUE(xorBuffer(data, 5, key, 3));
    EXPECT_EQ(std::vector<uint8_t>(data, data + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // An empty key is refused and the data stays as it is.
    EXPECT_FALSE(xorBuffer(data, 5, key, 0));
    EXPECT_FALSE(xorBuffer(data, 5, nullptr, 3));
    EXPECT_EQ(data[0], 1);
    EXPECT_TRUE(xorBuffer(data, 0, key, 3));
    EXPECT_TRUE(xorBuffer(nullptr, -1, key, 3));
}

// Byte i meets key byte i mod the key's length across every length of key and
// data: short and long keys, data ending inside, at and past a run of keys,
// and rests of whole words and of words and a few bytes.
TEST(TextUtilValues, XorBufferMeetsEveryByteWithItsKeyByte) {
    struct Case {
        int keyLength, length;
    };
    for (const Case& c : {Case{1, 9}, Case{3, 4031}, Case{14, 1}, Case{14, 4031}, Case{14, 4032},
                          Case{14, 4033}, Case{14, 100000}, Case{511, 8191}, Case{512, 5000},
                          Case{513, 5000}, Case{4097, 9000}, Case{7, 8}, Case{7, 15},
                          Case{3, 16}, Case{14, 1207}, Case{14, 4032 + 4032 + 17},
                          Case{510, 4095}}) {
        std::vector<uint8_t> key(static_cast<size_t>(c.keyLength));
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> data(static_cast<size_t>(c.length));
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
        std::vector<uint8_t> expected = data;
        for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= key[i % key.size()];
        ASSERT_TRUE(xorBuffer(data.data(), c.length, key.data(), c.keyLength));
        EXPECT_TRUE(data == expected) << "key " << c.keyLength << ", data " << c.length;
    }
}
