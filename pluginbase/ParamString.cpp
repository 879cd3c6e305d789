#include "pluginbase/ParamString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

namespace {

// The most tokens splitting s can give: one after each separator byte, quoted
// or a trail byte as it may be.
size_t mostTokens(std::string_view s, std::string_view separators) {
    size_t most = 1;
    for (const char c : separators)
        for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(
                                            p, c, static_cast<size_t>(s.data() + s.size() - p))));
             ++p)
            ++most;
    return most;
}

// Splits with separators that are all ASCII, handing each token to emit. No
// character that starts with a byte from 0x80 up is ASCII in wide form, so
// only single ASCII bytes can be quotes or separators; the text is skipped up
// to the next of those or of a high byte, and a double-byte character is
// stepped over whole, so that its trail byte is never taken for one. A token
// that is one run of ASCII bytes, the common case, is handed over as the
// bytes of s themselves; any other is put together in a buffer that the next
// token reuses, so emit must copy what it keeps.
template <class Emit>
void splitAscii(std::string_view s, std::string_view separators, Emit&& emit) {
    const std::string stopBytes = "\"" + std::string(separators);
    const plat::text::HighOrBytes stops(stopBytes);
    std::string built;  // the token so far, once a quote or a high byte has been met
    size_t run = 0;     // where the part of the token not yet in built starts
    bool quoted = false;
    bool plain = true;    // that part is all ASCII, so already canonical
    bool joined = false;  // a quote has parted the token: it is in built
    auto flush = [&](size_t at) {
        if (plain)
            built.append(s.substr(run, at - run));
        else
            plat::text::appendCanonical(built, s.substr(run, at - run));
        plain = true;
    };
    auto finish = [&](size_t at) {
        if (plain && !joined) {
            emit(s.substr(run, at - run));
            return;
        }
        flush(at);
        emit(std::string_view(built));
        built.clear();
        joined = false;
    };
    for (size_t at = stops.find(s, 0); at < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c >= 0x80) {
            plain = false;
            at = stops.find(s, at + plat::text::charLength(s, at));
            continue;
        }
        if (c != '"' && quoted) {  // a quoted separator stays in the token
            at = stops.find(s, at + 1);
            continue;
        }
        if (c == '"') {
            flush(at);
            joined = true;
            quoted = !quoted;
        } else {
            finish(at);
        }
        run = at + 1;
        at = stops.find(s, at + 1);
    }
    finish(s.size());
}

// Splits character by character as the wide form reads, for separators that
// are not all ASCII. Each token is made of the bytes themselves: a run
// between quotes and separators starts and ends on a character's boundary, so
// its canonical bytes are what converting its characters back would give.
template <class Emit>
void splitWide(std::string_view s, const std::wstring& seps, Emit&& emit) {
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
            emit(std::string_view(token));
            token.clear();
        } else {
            quoted = !quoted;
        }
    }
    plat::text::appendCanonical(token, s.substr(run));
    emit(std::string_view(token));
}

// Appends the tokens of s, split at ASCII separators, to out, sized for them at once.
void splitAsciiInto(std::string_view s, std::string_view separators,
                    std::vector<std::string>& out) {
    out.reserve(out.size() + mostTokens(s, separators));
    splitAscii(s, separators, [&out](std::string_view token) { out.emplace_back(token); });
}

// The value of one token, read from its bytes: no text is made for a null or
// a number, and a string's is made once.
std::unique_ptr<QVParamValue> makeValue(std::string_view token) {
    if (plat::text::equalsNoCase(token, "NULL")) return std::make_unique<QVParamNull>();
    // Both tests look at whole characters, so a trail byte such as the 0x7C
    // of a double-byte character is never taken for a "|".
    if (isNumber(token)) {
        auto number = std::make_unique<QVParamInt>();
        number->value = toInt(token);
        return number;
    }
    // No "|" byte at all is the common case, found without stepping by character.
    if (token.find('|') != std::string_view::npos && containsChar(token, L'|')) {
        auto list = std::make_unique<QVParamList>();
        splitAsciiInto(token, "|", list->values);
        return list;
    }
    auto text = std::make_unique<QVParamString>();
    text->value.assign(token);
    return text;
}

}  // namespace

std::unique_ptr<QVParamSet> parseParamString(const char* text) {
    const std::string_view s = text ? text : "";
    auto set = std::make_unique<QVParamSet>();
    set->reserve(mostTokens(s, ";"));
    splitAscii(s, ";", [&set](std::string_view token) { set->append(makeValue(token)); });
    return set;
}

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
        splitAsciiInto(s, seps, out);
    else
        splitWide(s, plat::text::toWide(seps),
                  [&out](std::string_view token) { out.emplace_back(token); });
    const int given = count;
    count = out.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(out.size());
    return count == given || given == 1;
}

void appendWideToken(const std::wstring& token, std::vector<std::string>& out) {
    out.push_back(plat::text::fromWide(token));
}
