#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text/Cp932.h"

using namespace plat::text;

namespace {

struct Mapping {
    const char* cp932;
    std::wstring wide;
    const char* utf8;
};

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(TextCp932, MapsExactlyLikeCp932) {
    const Mapping cases[] = {
        {"\x5C", L"\\", "\\"},
        {"\x7E", L"~", "~"},
        {"\x81\x5F", L"\xFF3C", "\xEF\xBC\xBC"},       // fullwidth reverse solidus
        {"\x81\x60", L"\xFF5E", "\xEF\xBD\x9E"},       // fullwidth tilde
        {"\x81\x7C", L"\xFF0D", "\xEF\xBC\x8D"},       // fullwidth hyphen-minus
        {"\x83\x5C", L"\x30BD", "\xE3\x82\xBD"},       // katakana so: trail 0x5C
        {"\x95\x5C", L"\x8868", "\xE8\xA1\xA8"},       // kanji hyo: trail 0x5C
        {"\x83\x7C", L"\x30DD", "\xE3\x83\x9D"},       // katakana po: trail 0x7C
        {"\xB1", L"\xFF71", "\xEF\xBD\xB1"},           // half-width katakana a
        {"\x87\x40", L"\x2460", "\xE2\x91\xA0"},       // NEC circled one
        {"\xF0\x40", L"\xE000", "\xEE\x80\x80"},       // user-defined area
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.utf8);
        EXPECT_EQ(toWide(m.cp932), m.wide);
        EXPECT_EQ(fromWide(m.wide), m.cp932);
        EXPECT_EQ(toUtf8(m.cp932), m.utf8);
        EXPECT_EQ(fromUtf8(m.utf8), m.cp932);
    }
    // Source literals are compiled to cp932.
    EXPECT_EQ(std::string("＼ソポ"), "\x81\x5F\x83\x5C\x83\x7C");
}

// A text of ASCII alone is converted without the tables: each byte comes out
// as it does beside a character that needs them ("あ").
TEST(TextCp932, AsciiAloneConvertsAsBesideOtherText) {
    const std::string a = "\x82\xA0";
    const std::wstring wideA = toWide(a);
    const std::string utf8A = toUtf8(a);
    for (int b = 0; b < 0x80; ++b) {
        SCOPED_TRACE(b);
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(toWide(one) + wideA, toWide(one + a));
        EXPECT_EQ(toUtf8(one) + utf8A, toUtf8(one + a));
        EXPECT_EQ(fromUtf8(one) + a, fromUtf8(one + utf8A));
        EXPECT_EQ(fromWide(toWide(one)) + a, fromWide(toWide(one) + wideA));
        EXPECT_EQ(toWide(one).size(), 1u);
    }
}

// A character of two bytes after a run of ASCII is converted wherever it
// stands: at the start, inside or at the end of the first eight bytes, or
// further on.
TEST(TextCp932, ATwoByteCharacterAfterAsciiIsConvertedAtAnyPosition) {
    const std::string duplicate = "\xED\x40";  // comes back as "\xFA\x5C"
    for (size_t at = 0; at <= 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a'), after(20 - at, 'b');
        EXPECT_EQ(toWide(before + "\x82\xA0" + after), toWide(before) + L"\u3042" + toWide(after));
        EXPECT_EQ(canonical(before + duplicate + after), before + "\xFA\x5C" + after);
        EXPECT_EQ(toWide(before + "\xA0"), toWide(before) + toWide("\xA0"));
    }
}

TEST(TextCp932, DuplicateCodesComeBackInPreferredForm) {
    // NEC-selected IBM extension and NEC row 13 duplicates.
    EXPECT_EQ(fromWide(toWide("\xED\x40")), "\xFA\x5C");
    EXPECT_EQ(fromWide(toWide("\x87\x90")), "\x81\xE0");
    EXPECT_EQ(fromWide(L"\xFFE2"), "\x81\xCA");
}

TEST(TextCp932, OddBytesRoundTripThroughWideAndUtf8) {
    const std::string cases[] = {
        bytes({0x80}),
        bytes({0xA0}),
        bytes({0xFD, 0xFE, 0xFF}),
        bytes({'a', 0x81}),                   // lead byte at the end
        bytes({0x81, ' ', 'b'}),              // lead byte before a non-trail byte
        bytes({0x85, 0x5C, 0x85, 0x7C}),      // undefined pairs with '\' and '|' trails
        bytes({0x81, 0xAD, 'x'}),             // undefined pair in a used row
        bytes({0x80, 0x83, 0x5C, 0xA0, 0xFF, 0x83, 0x7C, 0xFD}),
    };
    for (const std::string& s : cases) {
        SCOPED_TRACE(testing::PrintToString(s));
        const std::wstring w = toWide(s);
        EXPECT_EQ(fromWide(w), s);
        const std::string u = toUtf8(s);
        EXPECT_EQ(fromUtf8(u), s);
        // What reaches the file system is valid UTF-8.
        EXPECT_EQ(wideToUtf8(utf8ToWide(u)), u);
    }
    EXPECT_EQ(toWide(bytes({0x80})), std::wstring(1, static_cast<wchar_t>(rawByteBase + 0x80)));
    // The trail of an undefined pair is never seen as '\'.
    EXPECT_EQ(toWide(bytes({0x85, 0x5C})).find(L'\\'), std::wstring::npos);
}

TEST(TextCp932, Utf8EdgeCases) {
    // Invalid UTF-8 bytes reach cp932 as the same bytes.
    EXPECT_EQ(fromUtf8(bytes({'a', 0xC0, 0xAF, 'b'})), bytes({'a', 0xC0, 0xAF, 'b'}));
    EXPECT_EQ(fromUtf8(bytes({0xE3, 0x82})), bytes({0xE3, 0x82}));  // cut sequence
    // Characters cp932 lacks become '?', and four-byte UTF-8 decodes whole.
    EXPECT_EQ(utf8ToWide("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_EQ(fromUtf8("\xF0\x9F\x98\x80x"), "?x");
    EXPECT_EQ(wideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextCp932, CharLength) {
    const std::string s = bytes({'a', 0x83, 0x5C, 0x81, 0x20, 0x81});
    EXPECT_EQ(charLength(s, 0), 1u);
    EXPECT_EQ(charLength(s, 1), 2u);
    EXPECT_EQ(charLength(s, 3), 1u);  // 0x20 is no trail byte
    EXPECT_EQ(charLength(s, 5), 1u);  // lead byte at the end
    EXPECT_EQ(charLength(s, 6), 0u);
}

TEST(TextCp932, CaseFoldingLeavesTrailBytesAlone) {
    // 0x82 0x60 is a fullwidth 'A' whose trail byte is '`'; 0x83 0x41 has trail 'A'.
    EXPECT_EQ(toLowerAscii("AbC\x83\x41Z"), "abc\x83\x41z");
    EXPECT_EQ(toUpperAscii("ab\x83\x61z"), "AB\x83\x61Z");
    EXPECT_TRUE(equalsNoCase("Data\\File.TXT", "data\\file.txt"));
    EXPECT_FALSE(equalsNoCase("\x83\x41", "\x83\x61"));
    EXPECT_FALSE(equalsNoCase("abc", "abcd"));
    // ASCII first, then double-byte characters whose trail bytes are letters.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Sel\x83\x41x", "sEL\x83\x41X", true},
        {"Sel\x83\x41", "sel\x83\x61", false},
        {"x\x83\x61", "X\x83\x41", false},
        {"xA", "x\x83", false},
        {"x\x83", "x\x83", true},
        {"\x83\x41" "Ab", "\x83\x41" "aB", true},
        {"ab\xB1", "AB\xB1", true},
        {"ab\xB1", "AB\xB2", false},
        // First characters that differ only in the case bit but are no letters,
        // that are one letter in two cases, and lead bytes against letters.
        {"@x", "`x", false},
        {"[x", "{x", false},
        {"Zx", "zX", true},
        {"", "", true},
        {"a", "\x83", false},
        {"\x83\x61", "a\x61", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(equalsNoCase(c.b, c.a), c.equal);
        EXPECT_EQ(compareNoCase(c.a, c.b) == 0, c.equal);
    }
    EXPECT_LT(compareNoCase("abc", "ABD"), 0);
    EXPECT_GT(compareNoCase("abcd", "ABC"), 0);
    EXPECT_EQ(compareNoCase("", ""), 0);
}

TEST(TextCp932, FindsOnlySingleByteCharacters) {
    const std::string path = "ソフト\\dir\\表ポ";
    EXPECT_EQ(findChar(path, '\\'), 6u);
    EXPECT_EQ(findChar(path, '\\', 7), 10u);
    EXPECT_EQ(findChar(path, '|'), std::string::npos);
    EXPECT_EQ(findChar(path, '\\', 11), std::string::npos);
    EXPECT_EQ(findLastChar(path, '\\'), 10u);
    EXPECT_EQ(findLastChar("\x83\x5C", '\\'), std::string::npos);
    EXPECT_FALSE(endsWithChar("\x83\x5C", '\\'));
    EXPECT_TRUE(endsWithChar("a\\", '\\'));
    EXPECT_FALSE(endsWithChar("", '\\'));
    EXPECT_EQ(findChar("\x83", '\x83'), 0u);  // an unpaired lead byte is a character
    // The last byte, whatever character it belongs to.
    EXPECT_EQ(findLastByte("a#b##", '#'), 4u);
    EXPECT_EQ(findLastByte("\x83\x5C", '\\'), 1u);
    EXPECT_EQ(findLastByte("", '#'), std::string::npos);
    EXPECT_EQ(findLastByte("abc", '#'), std::string::npos);
}

// Against looking at every byte: one stop byte in a run of plain ones, with
// near misses of the stops (a byte one above or below, the same with its top
// bit, a zero) around it, at every place a word can hold them.
TEST(TextCp932, FindHighOrFindsTheFirstHighOrSetByte) {
    auto byByte = [](std::string_view s, std::string_view set, size_t from) {
        for (size_t i = from; i < s.size(); ++i)
            if (static_cast<unsigned char>(s[i]) >= 0x80 || set.find(s[i]) != std::string_view::npos)
                return i;
        return std::string_view::npos;
    };
    // Up to three bytes the set given once looks for without findHighOr; more,
    // with it.
    for (const std::string_view set :
         {std::string_view(";\""), std::string_view("\t"), std::string_view(),
          std::string_view("\0;", 2), std::string_view("\",;"), std::string_view("\0\t\"", 3),
          std::string_view("\t\"|;")}) {
        const HighOrBytes given(set);
        std::string marks = "\x80\xFF\x7F" + std::string(1, '\0') + "\x01x";
        for (const char c : set) {
            marks += c;
            for (const int near : {c - 1, c + 1, c | 0x80}) marks += static_cast<char>(near);
        }
        for (size_t length = 0; length <= 19; ++length) {
            for (size_t at = 0; at < length; ++at) {
                for (const char first : marks) {
                    for (const char second : marks) {
                        std::string s(length, 'x');
                        s[at] = first;
                        if (at + 1 < length) s[at + 1] = second;
                        if (at > 0) s[at - 1] = second;
                        for (size_t from = 0; from <= length + 1; ++from) {
                            ASSERT_EQ(findHighOr(s, set, from), byByte(s, set, from))
                                << testing::PrintToString(s) << " from " << from;
                            ASSERT_EQ(given.find(s, from), byByte(s, set, from))
                                << testing::PrintToString(s) << " from " << from
                                << ", set given once";
                        }
                    }
                }
            }
        }
    }
}

// Counted a word at a time: every byte value counts at any place, and the
// bytes filling up the last word never count.
TEST(TextCp932, CountByteCountsEveryOccurrence) {
    for (const char b : {'\n', '\0', '\x01', '|', '\xFF', '\x80'}) {
        for (size_t length = 0; length <= 19; ++length) {
            for (size_t mask = 0; mask < 64; ++mask) {
                std::string s(length, static_cast<char>(b ^ 0x20));
                // b at a changing choice of places, spread over the text.
                for (size_t i = 0; i < length; ++i)
                    if (mask >> (i % 6) & 1) s[i] = b;
                ASSERT_EQ(countByte(s, b), static_cast<size_t>(std::count(s.begin(), s.end(), b)))
                    << testing::PrintToString(s);
            }
        }
    }
}

TEST(TextCp932, EveryByteAndPairSurvives) {
    int normalised = 0;
    for (int lead = 0; lead < 256; ++lead) {
        for (int trail = -1; trail < 256; ++trail) {
            const std::string s = trail < 0 ? bytes({lead}) : bytes({lead, trail});
            const std::wstring w = toWide(s);
            const std::string back = fromWide(w);
            if (back != s) {
                // Only a character cp932 encodes twice may change, and only to
                // its other code for the same character.
                ++normalised;
                ASSERT_EQ(toWide(back), w) << testing::PrintToString(s);
                ASSERT_EQ(back.size(), s.size());
            }
            ASSERT_EQ(fromUtf8(toUtf8(s)), back) << testing::PrintToString(s);
        }
    }
    // cp932's duplicates: 374 NEC-selected IBM extensions (rows 0xED, 0xEE), 9
    // of NEC row 13 that JIS row 2 also holds, and 15 IBM extensions (roman
    // numerals, "¬", "∵", "㈱", "№", "℡") that NEC row 13 or JIS row 2 holds.
    EXPECT_EQ(normalised, 374 + 9 + 15);
}

namespace {

std::wstring readAll(std::string_view s) {
    std::wstring w;
    for (CharReader r(s); !r.atEnd();) w += r.next();
    return w;
}

}  // namespace

TEST(TextCp932, ReaderAndCanonicalFormAgreeWithTheConversions) {
    auto check = [](const std::string& s) {
        ASSERT_EQ(readAll(s), toWide(s)) << testing::PrintToString(s);
        ASSERT_EQ(canonical(s), fromWide(toWide(s))) << testing::PrintToString(s);
    };
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = -1; trail < 256; ++trail) check(trail < 0 ? bytes({lead}) : bytes({lead, trail}));
    // Longer texts: lead bytes, trail bytes that are ASCII, raw bytes and
    // duplicates in every order, between runs of plain letters.
    const int alphabet[] = {'a', '\\', '|', '@', ' ', 0x81, 0x83, 0x85, 0x87, 0x90, 0xED, 0x40,
                            0x5C, 0x7C, 0x80, 0xA0, 0xB1, 0xFA, 0xFC, 0xFF};
    uint32_t seed = 7;
    for (int i = 0; i < 50000; ++i) {
        std::string s;
        const int n = 3 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 6;
        for (int k = 0; k < n; ++k) {
            const uint32_t pick = ((seed = seed * 1103515245u + 12345u) >> 16) % 24;
            // Runs of plain letters too, long enough to be passed over a word at a time.
            if (pick >= 20)
                s.append(pick * 3 - 55, 'x');
            else
                s += static_cast<char>(alphabet[pick]);
        }
        check(s);
    }
    // Appending goes on behind what the string holds.
    std::string out = "\xED";
    appendCanonical(out, "\x40\xED\x40");
    EXPECT_EQ(out, "\xED\x40\xFA\x5C");
}
