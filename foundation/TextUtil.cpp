#include "foundation/TextUtil.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/text/WideChar.h"

const wchar_t* const kTrimSet = L" \r\n";

namespace {

using plat::text::CharReader;

std::string_view view(const char* text) { return text ? std::string_view(text) : std::string_view(); }

bool inSet(wchar_t c, std::wstring_view set) {
    for (wchar_t s : set)
        if (s == c) return true;
    return false;
}

// Characters below 0x40 are neither lead nor trail bytes: wherever such a byte
// stands it is a character of its own, and no other byte decodes to it. Sets
// made only of them are matched byte by byte.
bool isLowAscii(wchar_t c) { return c >= 0 && c < 0x40; }

bool allLowAscii(std::wstring_view set) {
    for (wchar_t c : set)
        if (!isLowAscii(c)) return false;
    return true;
}

bool inByteSet(char c, std::wstring_view set) { return inSet(static_cast<unsigned char>(c), set); }

// The bytes of text that remain when characters of set are taken off its
// start (left) and its end (right).
std::string_view trimmed(std::string_view text, std::wstring_view set, bool left, bool right) {
    size_t begin = 0, end = text.size();
    if (allLowAscii(set)) {
        if (left)
            while (begin < end && inByteSet(text[begin], set)) ++begin;
        if (right)
            while (end > begin && inByteSet(text[end - 1], set)) --end;
        return text.substr(begin, end - begin);
    }
    size_t first = std::string_view::npos, lastEnd = 0;
    for (CharReader r(text); !r.atEnd();) {
        const size_t at = r.pos();
        if (inSet(r.next(), set)) continue;
        if (first == std::string_view::npos) first = at;
        lastEnd = r.pos();
        if (!right) break;
    }
    if (first == std::string_view::npos) return text.substr(0, 0);
    if (left) begin = first;
    if (right) end = lastEnd;
    return text.substr(begin, end - begin);
}

// A trimmed text is handed back through the codec, as a conversion to wide
// characters and back would give it.
bool trimText(std::string& text, std::wstring_view set, bool left) {
    if (set.empty()) return false;
    const std::string_view kept = trimmed(text, set, left, !left);
    if (kept.size() == text.size()) return false;
    text = plat::text::canonical(kept);
    return true;
}

// The delimiter texts of the splitters as wide sets.
std::wstring wideSet(const char* delimiters) {
    std::wstring set;
    for (CharReader r(view(delimiters)); !r.atEnd();) set += r.next();
    return set;
}

// The walk shared by both token splitters. A quote in quoted mode is dropped,
// so such a token is gathered from the stretches between quotes, each through
// the codec on its own as the characters it holds would be.
bool splitTokens(const char* text, std::wstring_view set, bool quoted, int& count,
                 std::vector<std::string>& tokens) {
    if (set.empty()) return false;
    tokens.clear();
    const std::string_view t = view(text);
    std::string gathered;
    size_t from = 0;
    auto endToken = [&](size_t at) {
        const std::string_view stretch = t.substr(from, at - from);
        if (gathered.empty()) {
            tokens.push_back(plat::text::canonical(trimmed(stretch, kTrimSet, true, true)));
        } else {
            plat::text::appendCanonical(gathered, stretch);
            tokens.emplace_back(trimmed(gathered, kTrimSet, true, true));
            gathered.clear();
        }
    };
    bool inQuotes = false;
    for (CharReader r(t); !r.atEnd();) {
        const size_t at = r.pos();
        const wchar_t c = r.next();
        if (quoted && c == L'"') {
            plat::text::appendCanonical(gathered, t.substr(from, at - from));
            from = r.pos();
            inQuotes = !inQuotes;
        } else if (!inQuotes && inSet(c, set)) {
            endToken(at);
            from = r.pos();
        }
    }
    endToken(t.size());
    const int found = static_cast<int>(tokens.size());
    const bool ok = count == 1 || count == found;
    count = found;
    return ok;
}

bool splitInTwo(const char* text, std::wstring_view set, bool last, std::string& left, std::string& right) {
    const std::string_view t = view(text);
    if (t.empty() || set.empty()) return false;
    size_t at = std::string_view::npos, after = 0;
    if (set.size() == 1 && isLowAscii(set[0])) {
        // The one byte is that character wherever it stands.
        const char c = static_cast<char>(set[0]);
        at = last ? plat::text::findLastByte(t, c) : t.find(c);
        after = at + 1;
    } else {
        for (CharReader r(t); !r.atEnd();) {
            const size_t pos = r.pos();
            if (!inSet(r.next(), set)) continue;
            at = pos;
            after = r.pos();
            if (!last) break;
        }
    }
    if (at == std::string_view::npos) return false;
    left = plat::text::canonical(trimmed(t.substr(0, at), kTrimSet, true, true));
    right = plat::text::canonical(trimmed(t.substr(after), kTrimSet, true, true));
    return true;
}

wchar_t upperWide(wchar_t c) {
    if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
    return plat::text::toUpperWide(c);
}

wchar_t lowerWide(wchar_t c) {
    if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    return plat::text::toLowerWide(c);
}

}  // namespace

bool trimLeftChar(std::string& text, wchar_t c) { return trimText(text, std::wstring_view(&c, 1), true); }
bool trimLeftSet(std::string& text, const wchar_t* set) { return trimText(text, set ? set : L"", true); }
bool trimRightChar(std::string& text, wchar_t c) { return trimText(text, std::wstring_view(&c, 1), false); }
bool trimRightSet(std::string& text, const wchar_t* set) { return trimText(text, set ? set : L"", false); }

bool cutAtLast(std::string& text, wchar_t c) {
    // Where the run of c that holds the last c begins.
    size_t cut = std::string::npos, runStart = 0;
    bool inRun = false;
    if (isLowAscii(c)) {
        // Such a byte is that character wherever it stands.
        const char b = static_cast<char>(c);
        cut = plat::text::findLastByte(text, b);
        if (cut == std::string::npos) return false;
        while (cut > 0 && text[cut - 1] == b) --cut;
        text = plat::text::canonical(std::string_view(text).substr(0, cut));
        return true;
    }
    for (CharReader r(text); !r.atEnd();) {
        const size_t at = r.pos();
        if (r.next() != c) {
            inRun = false;
            continue;
        }
        if (!inRun) runStart = at;
        inRun = true;
        cut = runStart;
    }
    if (cut == std::string::npos) return false;
    text = plat::text::canonical(std::string_view(text).substr(0, cut));
    return true;
}

int countChar(const char* text, wchar_t c) {
    const std::string_view t = view(text);
    if (isLowAscii(c)) return static_cast<int>(std::count(t.begin(), t.end(), static_cast<char>(c)));
    int n = 0;
    for (CharReader r(t); !r.atEnd();) n += r.next() == c;
    return n;
}

bool removeChar(const char* text, wchar_t c, std::string& out) {
    const std::string_view t = view(text);
    std::string kept;
    size_t from = 0;
    for (CharReader r(t); !r.atEnd();) {
        const size_t at = r.pos();
        if (r.next() != c) continue;
        plat::text::appendCanonical(kept, t.substr(from, at - from));
        from = r.pos();
    }
    plat::text::appendCanonical(kept, t.substr(from));
    out = std::move(kept);
    return true;
}

bool containsChar(const char* text, wchar_t c) { return containsChar(view(text), c); }

bool containsChar(std::string_view t, wchar_t c) {
    if (isLowAscii(c)) return t.find(static_cast<char>(c)) != std::string_view::npos;
    for (CharReader r(t); !r.atEnd();)
        if (r.next() == c) return true;
    return false;
}

bool containsCharUnquoted(const char* text, wchar_t c) {
    bool quoted = false;
    for (CharReader r(view(text)); !r.atEnd();) {
        const wchar_t w = r.next();
        if (w == L'"')
            quoted = !quoted;
        else if (!quoted && w == c)
            return true;
    }
    return false;
}

bool endsWithChar(const char* text, wchar_t c) {
    const std::string_view t = view(text);
    if (t.empty()) return false;
    if (isLowAscii(c)) return t.back() == static_cast<char>(c);
    wchar_t lastChar = 0;
    for (CharReader r(t); !r.atEnd();) lastChar = r.next();
    return lastChar == c;
}

bool isNumber(const char* text) { return isNumber(view(text)); }

bool isNumber(std::string_view t) {
    if (t.empty()) return false;
    // Digits and "-" are low ASCII, so byte by byte is character by character.
    for (size_t i = 0; i < t.size(); ++i)
        if ((t[i] < '0' || t[i] > '9') && !(i == 0 && t[i] == '-')) return false;
    return true;
}

bool equalsNoCaseWild(const char* pattern, const char* text) {
    const std::string_view p = view(pattern), t = view(text);
    if (p.empty() || t.empty()) return false;
    CharReader rp(p), rt(t);
    while (!rp.atEnd() && !rt.atEnd()) {
        const wchar_t pc = upperWide(rp.next());
        if (pc != upperWide(rt.next()) && pc != L'?') return false;
    }
    return rp.atEnd() && rt.atEnd();
}

int replaceNoCase(const char* find, const char* replacement, const std::string& text, std::string& out) {
    std::wstring f;
    for (CharReader r(view(find)); !r.atEnd();) f += lowerWide(r.next());
    if (f.empty() || text.empty()) {
        out = text;
        return 0;
    }
    const std::string_view t = text;
    // A match starts where the first character of find stands; one below 0x40
    // (which has no case) stands only where its byte does.
    if (isLowAscii(f[0]) && t.find(static_cast<char>(f[0])) == std::string_view::npos) {
        out = text;
        return 0;
    }
    std::string result;
    size_t from = 0;
    int matches = 0;
    for (CharReader r(t); !r.atEnd();) {
        CharReader m = r;
        size_t k = 0;
        while (k < f.size() && !m.atEnd() && lowerWide(m.next()) == f[k]) ++k;
        if (k < f.size()) {
            r.next();
            continue;
        }
        plat::text::appendCanonical(result, t.substr(from, r.pos() - from));
        plat::text::appendCanonical(result, view(replacement));
        r = m;
        from = r.pos();
        ++matches;
    }
    // An unmatched text is handed back byte for byte, not through the codec.
    if (!matches) {
        out = text;
        return 0;
    }
    plat::text::appendCanonical(result, t.substr(from));
    out = std::move(result);
    return matches;
}

bool splitText(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens) {
    return splitTokens(text, wideSet(delimiters), false, count, tokens);
}
bool splitQuoted(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens) {
    return splitTokens(text, wideSet(delimiters), true, count, tokens);
}
bool splitAtFirst(const char* text, const char* delimiters, std::string& left, std::string& right) {
    return splitInTwo(text, wideSet(delimiters), false, left, right);
}
bool splitAtLast(const char* text, const char* delimiters, std::string& left, std::string& right) {
    return splitInTwo(text, wideSet(delimiters), true, left, right);
}

bool splitWide(const char* text, const std::wstring& set, int& count, std::vector<std::string>& tokens) {
    return splitTokens(text, set, false, count, tokens);
}
bool splitQuotedWide(const char* text, const std::wstring& set, int& count, std::vector<std::string>& tokens) {
    return splitTokens(text, set, true, count, tokens);
}
bool splitAtFirstWide(const char* text, const std::wstring& set, std::string& left, std::string& right) {
    return splitInTwo(text, set, false, left, right);
}
bool splitAtLastWide(const char* text, const std::wstring& set, std::string& left, std::string& right) {
    return splitInTwo(text, set, true, left, right);
}

void appendToken(const wchar_t* token, std::vector<std::string>& tokens) {
    std::wstring_view w = token ? token : L"";
    while (!w.empty() && inSet(w.front(), kTrimSet)) w.remove_prefix(1);
    while (!w.empty() && inSet(w.back(), kTrimSet)) w.remove_suffix(1);
    tokens.push_back(plat::text::fromWide(w));
}

bool moveCommonStrings(std::vector<std::string>& first, std::vector<std::string>& second,
                       std::vector<std::string>& common) {
    for (size_t i = 0; i < first.size();) {
        auto it = std::find(second.begin(), second.end(), first[i]);
        if (it == second.end()) {
            ++i;
            continue;
        }
        second.erase(it);
        common.push_back(first[i]);
        first.erase(first.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

int toInt(std::string_view text) {
    size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || (text[p] >= '\t' && text[p] <= '\r'))) ++p;
    const bool negative = p < text.size() && text[p] == '-';
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
    long long value = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
        value = value * 10 + (text[p] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int toInt(const char* text) { return toInt(view(text)); }

int toInt(const std::string& text) { return toInt(std::string_view(text)); }

std::string fromInt(int n) {
    // The text "%d" gives, without the formatter: every statement's line goes through here.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    return std::string(digits, ec == std::errc() ? end : digits);
}

uint32_t parseColor(const char* text) {
    int count = 3;
    std::vector<std::string> parts;
    if (!splitText(text, ",.", count, parts) || count != 3) return 0;
    const uint32_t red = static_cast<uint32_t>(toInt(parts[0])) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(toInt(parts[1])) & 0xFF;
    const uint32_t blue = static_cast<uint32_t>(toInt(parts[2])) & 0xFF;
    return red + 256 * green + 65536 * blue;
}

uint32_t packWords(uint32_t high, uint32_t low) { return (high << 16) + low; }

bool xorBuffer(uint8_t* data, int length, const uint8_t* key, int keyLength) {
    if (keyLength < 1 || !key) return false;
    if (length < 1) return true;
    if (!data) return false;
    // The key repeated into a block of whole keys, a whole number of 8-byte
    // words long, so that the loop XORs plain runs a word at a time.
    constexpr int kBlock = 4096;
    const int unit = keyLength * 8;
    if (unit > kBlock) {
        for (int i = 0; i < length; ++i) data[i] ^= key[i % keyLength];
        return true;
    }
    alignas(8) uint8_t block[kBlock];
    const int span = kBlock / unit * unit;
    for (int k = 0; k < keyLength; ++k) block[k] = key[k];
    for (int k = keyLength; k < span; k *= 2)
        std::memcpy(block + k, block, static_cast<size_t>(std::min(k, span - k)));
    auto words = [&](uint8_t* at, int count) {
        for (int k = 0; k < count; k += 8) {
            uint64_t a, b;
            std::memcpy(&a, at + k, 8);
            std::memcpy(&b, block + k, 8);
            a ^= b;
            std::memcpy(at + k, &a, 8);
        }
    };
    int i = 0;
    for (; length - i >= span; i += span) words(data + i, span);
    // The rest, shorter than the block, starts where a key does: its whole
    // words too, then the last few bytes.
    const int rest = (length - i) / 8 * 8;
    words(data + i, rest);
    for (int k = rest; i + k < length; ++k) data[i + k] ^= block[k];
    return true;
}
