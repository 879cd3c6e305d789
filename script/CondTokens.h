#pragma once
// The tokenizer of conditions, records and expressions.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Cp932.h"

// Splits text at each of the delimiter characters, every delimiter a token of
// its own; double-quoted stretches stay whole (the quotes are kept). Tokens are
// trimmed of blanks and tabs; empty ones are dropped. count: 1 on entry allows
// any number, another value is the number expected; it receives the number of
// tokens. False for an empty text or delimiter set, or a count mismatch.
bool splitTokens(const std::string& text, const char* delimiters, int& count,
                 std::vector<std::string>& out);
// The same walk, handing each token to take (a view into text) instead of
// collecting them; delimiters must not be empty.
template <typename Take>
void forEachToken(std::string_view text, const char* delimiters, Take&& take);
// Index of the ")" that closes the "(" at from, looking below to; -1.
int findClosingParen(const std::vector<std::string>& tokens, int from, int to);

namespace cond_tokens_detail {

// Blanks and tabs are below 0x40, so they are never trail bytes.
inline std::string_view trimmedToken(std::string_view token) {
    const size_t begin = token.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return token.substr(begin, token.find_last_not_of(" \t") - begin + 1);
}

}  // namespace cond_tokens_detail

template <typename Take>
void forEachToken(std::string_view text, const char* delimiters, Take&& take) {
    auto emit = [&take](std::string_view token) {
        token = cond_tokens_detail::trimmedToken(token);
        if (!token.empty()) take(token);
    };
    // Most texts hold no delimiter byte at all: one token, found by a scan a
    // delimiter (a delimiter that is a trail byte only makes fewer).
    if (text.empty()) return;
    bool any = false;
    for (const char* d = delimiters; *d && !any; ++d)
        any = std::memchr(text.data(), *d, text.size()) != nullptr;
    if (!any) {
        emit(text);
        return;
    }
    // The delimiters are ASCII to count: a byte of 0x80 or more is never one,
    // and a character of two bytes is stepped over whole, so a trail byte that
    // equals a delimiter is text.
    uint64_t set[2] = {0, 0};
    for (const char* d = delimiters; *d; ++d) {
        const auto c = static_cast<unsigned char>(*d);
        if (c < 0x80) set[c >> 6] |= uint64_t{1} << (c & 63);
    }
    // A token is the stretch since the last delimiter, quotes included.
    size_t start = 0;
    bool quoted = false;
    for (size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            pos += plat::text::charLength(text, pos);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (set[c >> 6] >> (c & 63) & 1)) {
            emit(text.substr(start, pos - start));
            emit(text.substr(pos, 1));
            start = pos + 1;
        }
        ++pos;
    }
    emit(text.substr(start));
}
