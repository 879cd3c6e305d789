#include "pluginbase/ParamString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

namespace {

std::unique_ptr<QVParamValue> makeValue(std::string&& token) {
    if (plat::text::equalsNoCase(token, "NULL")) return std::make_unique<QVParamNull>();
    // Both tests look at whole characters, so a trail byte such as the 0x7C
    // of a double-byte character is never taken for a "|".
    if (isNumber(token.c_str())) return std::make_unique<QVParamInt>("", toInt(token));
    // No "|" byte at all is the common case, found without stepping by character.
    if (token.find('|') != std::string::npos && containsChar(token.c_str(), L'|')) {
        auto list = std::make_unique<QVParamList>();
        int count = 1;
        tokenizeQuoted(token.c_str(), "|", count, list->values);
        return list;
    }
    return std::make_unique<QVParamString>("", std::move(token));
}

}  // namespace

std::unique_ptr<QVParamSet> parseParamString(const char* text) {
    std::vector<std::string> tokens;
    int count = 1;
    tokenizeQuoted(text, ";", count, tokens);
    auto set = std::make_unique<QVParamSet>();
    for (std::string& token : tokens) set->append(makeValue(std::move(token)));
    return set;
}

namespace {

// Splits with separators that are all ASCII. No character that starts with
// a byte from 0x80 up is ASCII in wide form, so only single ASCII bytes can
// be quotes or separators; the text is skipped up to the next of those or of
// a high byte, and a double-byte character is stepped over whole, so that its
// trail byte is never taken for one.
void splitAscii(std::string_view s, std::string_view separators, std::vector<std::string>& out) {
    const std::string stops = "\"" + std::string(separators);
    // Room for a token after every separator at once: a long list would
    // otherwise be moved as it grows.
    size_t most = 1;
    for (const char c : separators)
        for (const char* p = s.data(); (p = static_cast<const char*>(
                                            std::memchr(p, c, static_cast<size_t>(s.data() + s.size() - p))));
             ++p)
            ++most;
    out.reserve(out.size() + most);
    std::string token;
    size_t run = 0;  // where the part of the token not yet appended starts
    bool quoted = false;
    bool plain = true;  // that part is all ASCII, so already canonical
    auto flush = [&](size_t at) {
        if (plain)
            token.append(s.substr(run, at - run));
        else
            plat::text::appendCanonical(token, s.substr(run, at - run));
        plain = true;
    };
    for (size_t at = plat::text::findHighOr(s, stops); at < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c >= 0x80) {
            plain = false;
            at = plat::text::findHighOr(s, stops, at + plat::text::charLength(s, at));
            continue;
        }
        if (c != '"' && quoted) {  // a quoted separator stays in the token
            at = plat::text::findHighOr(s, stops, at + 1);
            continue;
        }
        flush(at);
        run = at + 1;
        if (c == '"') {
            quoted = !quoted;
        } else {
            out.push_back(std::move(token));
            token.clear();
        }
        at = plat::text::findHighOr(s, stops, at + 1);
    }
    flush(s.size());
    out.push_back(std::move(token));
}

// Splits character by character as the wide form reads, for separators that
// are not all ASCII. Each token is made of the bytes themselves: a run
// between quotes and separators starts and ends on a character's boundary, so
// its canonical bytes are what converting its characters back would give.
void splitWide(std::string_view s, const std::wstring& seps, std::vector<std::string>& out) {
    plat::text::CharReader reader(s);
    std::string token;
    size_t run = 0;
    bool quoted = false;
    while (!reader.atEnd()) {
        const size_t at = reader.pos();
        const wchar_t c = reader.next();
        const bool split = !quoted && c != L'"' && seps.find(c) != std::wstring::npos;
        if (c != L'"' && !split) continue;
        plat::text::appendCanonical(token, s.substr(run, at - run));
        run = reader.pos();
        if (split) {
            out.push_back(std::move(token));
            token.clear();
        } else {
            quoted = !quoted;
        }
    }
    plat::text::appendCanonical(token, s.substr(run));
    out.push_back(std::move(token));
}

}  // namespace

bool tokenizeQuoted(const char* text, const char* separators, int& count,
                    std::vector<std::string>& out) {
    out.clear();
    if (!separators || !*separators) {
        count = 0;
        return false;
    }
    const std::string_view s = text ? text : "";
    const std::string_view seps = separators;
    if (std::all_of(seps.begin(), seps.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        splitAscii(s, seps, out);
    else
        splitWide(s, plat::text::toWide(seps), out);
    const int given = count;
    count = out.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(out.size());
    return count == given || given == 1;
}

void appendWideToken(const std::wstring& token, std::vector<std::string>& out) {
    out.push_back(plat::text::fromWide(token));
}
