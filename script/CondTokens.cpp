#include "script/CondTokens.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

void appendTrimmed(std::string_view token, std::vector<std::string>& out) {
    size_t begin = token.find_first_not_of(" \t");
    if (begin != std::string_view::npos) {
        // Blanks and tabs are below 0x40, so they are never trail bytes.
        size_t end = token.find_last_not_of(" \t");
        out.emplace_back(token.substr(begin, end - begin + 1));
    }
}

bool containsChar(const std::string& text, char c) {
    return plat::text::findChar(text, c) != std::string::npos;
}

}  // namespace

bool splitTokens(const std::string& text, const char* delimiters, int& count,
                 std::vector<std::string>& out) {
    if (text.empty() || !delimiters || !*delimiters) return false;
    out.clear();
    const std::string_view t = text;
    // A token is the stretch since the last delimiter, quotes included.
    size_t start = 0;
    bool quoted = false;
    for (size_t pos = 0; pos < t.size();) {
        const size_t len = plat::text::charLength(t, pos);
        const char c = t[pos];
        if (len == 1 && c == '"') {
            quoted = !quoted;
        } else if (len == 1 && !quoted && c != '\0' && std::strchr(delimiters, c)) {
            appendTrimmed(t.substr(start, pos - start), out);
            appendTrimmed(t.substr(pos, 1), out);
            start = pos + 1;
        }
        pos += len;
    }
    appendTrimmed(t.substr(start), out);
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
