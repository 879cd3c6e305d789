#include "foundation/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/text/WideChar.h"

const wchar_t* const kTrimSet = L" \r\n";

namespace {

std::wstring wide(const char* text) { return text ? plat::text::toWide(text) : std::wstring(); }

bool inSet(wchar_t c, const std::wstring& set) { return set.find(c) != std::wstring::npos; }

// Removes leading (left) or trailing characters of set; true when any went.
bool trimWide(std::wstring& w, const std::wstring& set, bool left) {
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
    std::wstring w = wide(text.c_str());
    if (!trimWide(w, set, left)) return false;
    text = plat::text::fromWide(w);
    return true;
}

void trimBoth(std::wstring& w) {
    trimWide(w, kTrimSet, true);
    trimWide(w, kTrimSet, false);
}

// The walk shared by both token splitters.
bool splitTokens(const char* text, const std::wstring& set, bool quoted, int& count,
                 std::vector<std::string>& tokens) {
    if (set.empty()) return false;
    tokens.clear();
    std::wstring cur;
    bool inQuotes = false;
    for (wchar_t c : wide(text)) {
        if (quoted && c == L'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && inSet(c, set)) {
            appendToken(cur.c_str(), tokens);
            cur.clear();
        } else {
            cur += c;
        }
    }
    appendToken(cur.c_str(), tokens);
    const int found = static_cast<int>(tokens.size());
    const bool ok = count == 1 || count == found;
    count = found;
    return ok;
}

bool splitInTwo(const char* text, const std::wstring& set, bool last, std::string& left, std::string& right) {
    const std::wstring w = wide(text);
    if (w.empty() || set.empty()) return false;
    const size_t at = last ? w.find_last_of(set) : w.find_first_of(set);
    if (at == std::wstring::npos) return false;
    std::wstring l = w.substr(0, at), r = w.substr(at + 1);
    trimBoth(l);
    trimBoth(r);
    left = plat::text::fromWide(l);
    right = plat::text::fromWide(r);
    return true;
}

}  // namespace

bool trimLeftChar(std::string& text, wchar_t c) { return trimText(text, std::wstring(1, c), true); }
bool trimLeftSet(std::string& text, const wchar_t* set) { return trimText(text, set ? set : L"", true); }
bool trimRightChar(std::string& text, wchar_t c) { return trimText(text, std::wstring(1, c), false); }
bool trimRightSet(std::string& text, const wchar_t* set) { return trimText(text, set ? set : L"", false); }

bool cutAtLast(std::string& text, wchar_t c) {
    std::wstring w = wide(text.c_str());
    size_t at = w.rfind(c);
    if (at == std::wstring::npos) return false;
    while (at > 0 && w[at - 1] == c) --at;
    w.resize(at);
    text = plat::text::fromWide(w);
    return true;
}

int countChar(const char* text, wchar_t c) {
    int n = 0;
    for (wchar_t w : wide(text)) n += w == c;
    return n;
}

bool removeChar(const char* text, wchar_t c, std::string& out) {
    std::wstring w = wide(text);
    std::erase(w, c);
    out = plat::text::fromWide(w);
    return true;
}

bool containsChar(const char* text, wchar_t c) { return wide(text).find(c) != std::wstring::npos; }

bool containsCharUnquoted(const char* text, wchar_t c) {
    bool quoted = false;
    for (wchar_t w : wide(text)) {
        if (w == L'"')
            quoted = !quoted;
        else if (!quoted && w == c)
            return true;
    }
    return false;
}

bool endsWithChar(const char* text, wchar_t c) {
    const std::wstring w = wide(text);
    return !w.empty() && w.back() == c;
}

bool isNumber(const char* text) {
    const std::wstring w = wide(text);
    if (w.empty()) return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (!plat::text::isDigitWide(w[i]) && !(i == 0 && w[i] == L'-')) return false;
    return true;
}

bool equalsNoCaseWild(const char* pattern, const char* text) {
    const std::wstring p = wide(pattern), t = wide(text);
    if (p.empty() || p.size() != t.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const wchar_t pc = plat::text::toUpperWide(p[i]);
        if (pc != plat::text::toUpperWide(t[i]) && pc != L'?') return false;
    }
    return true;
}

int replaceNoCase(const char* find, const char* replacement, const std::string& text, std::string& out) {
    const std::wstring f = wide(find), r = wide(replacement), t = wide(text.c_str());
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
    // An unmatched text is handed back byte for byte, not through the codec.
    out = matches ? plat::text::fromWide(result) : std::string(text);
    return matches;
}

bool splitText(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens) {
    return splitWide(text, wide(delimiters), count, tokens);
}
bool splitQuoted(const char* text, const char* delimiters, int& count, std::vector<std::string>& tokens) {
    return splitQuotedWide(text, wide(delimiters), count, tokens);
}
bool splitAtFirst(const char* text, const char* delimiters, std::string& left, std::string& right) {
    return splitAtFirstWide(text, wide(delimiters), left, right);
}
bool splitAtLast(const char* text, const char* delimiters, std::string& left, std::string& right) {
    return splitAtLastWide(text, wide(delimiters), left, right);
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
    std::wstring w = token ? token : L"";
    trimBoth(w);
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

int toInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int toInt(const std::string& text) { return toInt(text.c_str()); }

std::string fromInt(int n) { return plat::format("%d", n); }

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
    for (int i = 0; i < length; ++i) data[i] ^= key[i % keyLength];
    return true;
}
