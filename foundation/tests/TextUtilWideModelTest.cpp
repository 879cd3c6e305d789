// The text helpers read cp932 bytes in place. Their answers must be exactly
// those of the plain model they stand for: convert the text to wide
// characters, work on whole characters, convert the results back. Each helper
// is run against that model over texts made of the bytes that trip a
// byte-level scan: trail bytes that equal "\", "|", "{", "@" and letters,
// lead bytes at the end or before a non-trail byte, undefined pairs, single
// bytes the codec keeps raw, and pairs that cp932 encodes twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideChar.h"

using plat::text::fromWide;
using plat::text::toWide;

namespace model {

bool inSet(wchar_t c, const std::wstring& set) { return set.find(c) != std::wstring::npos; }

bool trim(std::wstring& w, const std::wstring& set, bool left) {
    if (set.empty()) return false;
    size_t n = 0;
    if (left) {
        while (n < w.size() && inSet(w[n], set)) ++n;
        w.erase(0, n);
    } else {
        while (n < w.size() && inSet(w[w.size() - 1 - n], set)) ++n;
        w.resize(w.size() - n);
    }
    return n > 0;
}

bool trimText(std::string& text, const std::wstring& set, bool left) {
    std::wstring w = toWide(text);
    if (!trim(w, set, left)) return false;
    text = fromWide(w);
    return true;
}

std::string trimBoth(std::wstring w) {
    trim(w, kTrimSet, true);
    trim(w, kTrimSet, false);
    return fromWide(w);
}

bool split(const std::string& text, const std::wstring& set, bool quoted, int& count,
           std::vector<std::string>& tokens) {
    if (set.empty()) return false;
    tokens.clear();
    std::wstring cur;
    bool inQuotes = false;
    for (wchar_t c : toWide(text)) {
        if (quoted && c == L'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && inSet(c, set)) {
            tokens.push_back(trimBoth(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    tokens.push_back(trimBoth(cur));
    const bool ok = count == 1 || count == static_cast<int>(tokens.size());
    count = static_cast<int>(tokens.size());
    return ok;
}

bool splitInTwo(const std::string& text, const std::wstring& set, bool last, std::string& left,
                std::string& right) {
    const std::wstring w = toWide(text);
    if (w.empty() || set.empty()) return false;
    const size_t at = last ? w.find_last_of(set) : w.find_first_of(set);
    if (at == std::wstring::npos) return false;
    left = trimBoth(w.substr(0, at));
    right = trimBoth(w.substr(at + 1));
    return true;
}

bool cutAtLast(std::string& text, wchar_t c) {
    std::wstring w = toWide(text);
    size_t at = w.rfind(c);
    if (at == std::wstring::npos) return false;
    while (at > 0 && w[at - 1] == c) --at;
    w.resize(at);
    text = fromWide(w);
    return true;
}

bool equalsNoCaseWild(const std::string& pattern, const std::string& text) {
    const std::wstring p = toWide(pattern), t = toWide(text);
    if (p.empty() || p.size() != t.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const wchar_t pc = plat::text::toUpperWide(p[i]);
        if (pc != plat::text::toUpperWide(t[i]) && pc != L'?') return false;
    }
    return true;
}

int replaceNoCase(const std::string& find, const std::string& replacement, const std::string& text,
                  std::string& out) {
    const std::wstring f = toWide(find), r = toWide(replacement), t = toWide(text);
    if (f.empty() || t.empty()) {
        out = text;
        return 0;
    }
    std::wstring result;
    int matches = 0;
    for (size_t p = 0; p < t.size();) {
        bool match = p + f.size() <= t.size();
        for (size_t k = 0; match && k < f.size(); ++k)
            match = plat::text::toLowerWide(t[p + k]) == plat::text::toLowerWide(f[k]);
        if (match) {
            result += r;
            p += f.size();
            ++matches;
        } else {
            result += t[p++];
        }
    }
    out = matches ? fromWide(result) : text;
    return matches;
}

bool isNumber(const std::string& text) {
    const std::wstring w = toWide(text);
    if (w.empty()) return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (!plat::text::isDigitWide(w[i]) && !(i == 0 && w[i] == L'-')) return false;
    return true;
}

}  // namespace model

namespace {

// Bytes and pairs a byte-level scan gets wrong, with the delimiters and
// blanks the helpers look for.
const std::vector<std::string> kPieces = {
    "a", "Z", "1", "-", " ", "\t", "\r", "\n", ",", "=", "\"", "\\", "|", "{", "}", "@", "#",
    "?", "(", ")", "<", ">", "<next>", "<NeXt>", "x\\",
    "\x83\x5C",           // "ソ": trail byte "\"
    "\x83\x7C",           // "ポ": trail byte "|"
    "\x83\x7B",           // trail byte "{"
    "\x83\x40",           // trail byte "@"
    "\x82\x60",           // full-width "A": folds case
    "\x82\x81",           // full-width "a"
    "\x81\x40",           // ideographic space
    "\xED\x40",           // encoded twice: comes back as FA 5C
    "\x87\x90",           // encoded twice: comes back as 81 E0
    "\x85\x5C",           // undefined pair with trail "\"
    "\x85\x7C",           // undefined pair with trail "|"
    "\x81",               // lone lead byte (before whatever follows)
    "\xED",               // lone lead byte that can pair with "@"
    "\x80", "\xA0", "\xFD", "\xFF",  // kept raw
    "\xB1",               // half-width katakana
};

class Texts {
public:
    std::string next() {
        std::string s;
        const int n = static_cast<int>(rng_() % 9);
        for (int i = 0; i < n; ++i) s += kPieces[rng_() % kPieces.size()];
        return s;
    }

private:
    std::mt19937 rng_{40};
};

constexpr int kRounds = 20000;

const std::vector<std::string> kDelimiterTexts = {",", "=", " ", "\\", "|{}", "@", ",.", "\x81\x40"};
const std::vector<std::wstring> kSets = {L" \t", L" \r\n", L"\\", L"|", L"@", L"{}", L"~ ", L"\x3000",
                                         L"\xFF3C"};
const wchar_t kChars[] = {L'\\', L'|', L'#', L',', L'"', L'@', L'a', L'A', L'\x3000', L'\xFF21'};

}  // namespace

TEST(TextUtilWideModel, SplittersAnswerAsTheModel) {
    Texts texts;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = texts.next();
        for (const std::string& d : kDelimiterTexts) {
            SCOPED_TRACE(testing::PrintToString(text) + " at " + testing::PrintToString(d));
            const std::wstring set = toWide(d);
            for (bool quoted : {false, true}) {
                int count = 2, modelCount = 2;
                std::vector<std::string> tokens{"old"}, modelTokens{"old"};
                const bool ok = quoted ? splitQuoted(text.c_str(), d.c_str(), count, tokens)
                                       : splitText(text.c_str(), d.c_str(), count, tokens);
                ASSERT_EQ(ok, model::split(text, set, quoted, modelCount, modelTokens));
                ASSERT_EQ(count, modelCount);
                ASSERT_EQ(tokens, modelTokens);
            }
            for (bool last : {false, true}) {
                std::string l = "l", r = "r", ml = "l", mr = "r";
                const bool ok = last ? splitAtLast(text.c_str(), d.c_str(), l, r)
                                     : splitAtFirst(text.c_str(), d.c_str(), l, r);
                ASSERT_EQ(ok, model::splitInTwo(text, set, last, ml, mr));
                ASSERT_EQ(l, ml);
                ASSERT_EQ(r, mr);
            }
        }
    }
}

TEST(TextUtilWideModel, TrimsAnswerAsTheModel) {
    Texts texts;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = texts.next();
        for (const std::wstring& set : kSets) {
            SCOPED_TRACE(testing::PrintToString(text) + " set " + testing::PrintToString(fromWide(set)));
            for (bool left : {false, true}) {
                std::string t = text, m = text;
                const bool done = left ? trimLeftSet(t, set.c_str()) : trimRightSet(t, set.c_str());
                ASSERT_EQ(done, model::trimText(m, set, left));
                ASSERT_EQ(t, m);
                t = m = text;
                const bool one = left ? trimLeftChar(t, set[0]) : trimRightChar(t, set[0]);
                ASSERT_EQ(one, model::trimText(m, set.substr(0, 1), left));
                ASSERT_EQ(t, m);
            }
        }
    }
}

TEST(TextUtilWideModel, CharacterScansAnswerAsTheModel) {
    Texts texts;
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = texts.next();
        const std::wstring w = toWide(text);
        SCOPED_TRACE(testing::PrintToString(text));
        for (wchar_t c : kChars) {
            ASSERT_EQ(countChar(text.c_str(), c), std::count(w.begin(), w.end(), c));
            ASSERT_EQ(containsChar(text.c_str(), c), w.find(c) != std::wstring::npos);
            ASSERT_EQ(endsWithChar(text.c_str(), c), !w.empty() && w.back() == c);
            bool quoted = false, unquoted = false;
            for (wchar_t x : w) {
                if (x == L'"')
                    quoted = !quoted;
                else if (!quoted && x == c)
                    unquoted = true;
            }
            ASSERT_EQ(containsCharUnquoted(text.c_str(), c), unquoted);
            std::string removed;
            std::wstring kept = w;
            std::erase(kept, c);
            ASSERT_TRUE(removeChar(text.c_str(), c, removed));
            ASSERT_EQ(removed, fromWide(kept));
            std::string cut = text, modelCut = text;
            ASSERT_EQ(cutAtLast(cut, c), model::cutAtLast(modelCut, c));
            ASSERT_EQ(cut, modelCut);
        }
        ASSERT_EQ(isNumber(text.c_str()), model::isNumber(text));
    }
    for (const char* number : {"-", "-12", "0", "1-2", "", "\x82\x4F"})
        EXPECT_EQ(isNumber(number), model::isNumber(number)) << number;
}

TEST(TextUtilWideModel, ComparisonsAndReplacementAnswerAsTheModel) {
    Texts texts;
    const std::vector<std::string> patterns = {"Sel??Caption", "A?C", "?", "\x82\x60?", "<next>",
                                               "\x83\x5C", "??"};
    for (int i = 0; i < kRounds; ++i) {
        const std::string text = texts.next(), other = texts.next();
        SCOPED_TRACE(testing::PrintToString(text) + " / " + testing::PrintToString(other));
        ASSERT_EQ(equalsNoCaseWild(text.c_str(), other.c_str()), model::equalsNoCaseWild(text, other));
        for (const std::string& p : patterns) {
            ASSERT_EQ(equalsNoCaseWild(p.c_str(), text.c_str()), model::equalsNoCaseWild(p, text));
            std::string out = "x", modelOut = "x";
            ASSERT_EQ(replaceNoCase(p.c_str(), other.c_str(), text, out),
                      model::replaceNoCase(p, other, text, modelOut));
            ASSERT_EQ(out, modelOut);
        }
        // The text and the result may be one object.
        std::string same = text, modelOut;
        ASSERT_EQ(replaceNoCase("<next>", "", same, same), model::replaceNoCase("<next>", "", text, modelOut));
        ASSERT_EQ(same, modelOut);
    }
    EXPECT_TRUE(equalsNoCaseWild("Sel??Caption", "sel01caption"));
    EXPECT_TRUE(equalsNoCaseWild("\x82\x60", "\x82\x81"));  // full-width letters fold too
}
