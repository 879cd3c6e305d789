#include "script/CondTokens.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

// Blanks and tabs are below 0x40, so they are never trail bytes.
std::string_view trimmedToken(std::string_view token) {
    const size_t begin = token.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return token.substr(begin, token.find_last_not_of(" \t") - begin + 1);
}

bool containsChar(const std::string& text, char c) {
    return plat::text::findChar(text, c) != std::string::npos;
}

}  // namespace

void forEachToken(std::string_view text, const char* delimiters,
                  const std::function<void(std::string_view)>& take) {
    auto emit = [&take](std::string_view token) {
        token = trimmedToken(token);
        if (!token.empty()) take(token);
    };
    // Without a delimiter byte anywhere there is one token (a delimiter that is
    // a trail byte only makes fewer).
    const std::string_view set(delimiters);
    bool any = false;
    for (size_t i = 0; i < text.size() && !any; ++i)
        for (char d : set) any = any || text[i] == d;
    if (!any) {
        emit(text);
        return;
    }
    // A token is the stretch since the last delimiter, quotes included.
    size_t start = 0;
    bool quoted = false;
    for (size_t pos = 0; pos < text.size();) {
        const size_t len = plat::text::charLength(text, pos);
        const char c = text[pos];
        if (len == 1 && c == '"') {
            quoted = !quoted;
        } else if (len == 1 && !quoted && c != '\0' && std::strchr(delimiters, c)) {
            emit(text.substr(start, pos - start));
            emit(text.substr(pos, 1));
            start = pos + 1;
        }
        pos += len;
    }
    emit(text.substr(start));
}

bool splitTokens(const std::string& text, const char* delimiters, int& count,
                 std::vector<std::string>& out) {
    if (text.empty() || !delimiters || !*delimiters) return false;
    out.clear();
    forEachToken(text, delimiters, [&out](std::string_view token) { out.emplace_back(token); });
    bool ok = count == 1 || count == static_cast<int>(out.size());
    count = static_cast<int>(out.size());
    return ok;
}

int findClosingParen(const std::vector<std::string>& tokens, int from, int to) {
    int depth = 0;
    int end = std::min(to, static_cast<int>(tokens.size()));
    for (int i = from; i >= 0 && i < end; ++i) {
        if (containsChar(tokens[i], ')') && --depth == 0) return i;
        if (containsChar(tokens[i], '(')) ++depth;
    }
    return -1;
}
