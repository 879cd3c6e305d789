#include "script/CondTokens.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

bool containsChar(const std::string& text, char c) {
    return plat::text::findChar(text, c) != std::string::npos;
}

}  // namespace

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
