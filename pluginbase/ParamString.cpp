#include "pluginbase/ParamString.h"

#include <climits>

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

namespace {

std::unique_ptr<QVParamValue> makeValue(const std::string& token) {
    if (plat::text::equalsNoCase(token, "NULL")) return std::make_unique<QVParamNull>();
    // Both tests look at whole characters, so a trail byte such as the 0x7C
    // of a double-byte character is never taken for a "|".
    if (isNumber(token.c_str())) return std::make_unique<QVParamInt>("", toInt(token));
    if (containsChar(token.c_str(), L'|')) {
        auto list = std::make_unique<QVParamList>();
        int count = 1;
        tokenizeQuoted(token.c_str(), "|", count, list->values);
        return list;
    }
    return std::make_unique<QVParamString>("", token);
}

}  // namespace

std::unique_ptr<QVParamSet> parseParamString(const char* text) {
    std::vector<std::string> tokens;
    int count = 1;
    tokenizeQuoted(text, ";", count, tokens);
    auto set = std::make_unique<QVParamSet>();
    for (const std::string& token : tokens) set->append(makeValue(token));
    return set;
}

bool tokenizeQuoted(const char* text, const char* separators, int& count,
                    std::vector<std::string>& out) {
    out.clear();
    const std::wstring seps = plat::text::toWide(separators ? separators : "");
    if (seps.empty()) {
        count = 0;
        return false;
    }
    const std::wstring wide = plat::text::toWide(text ? text : "");
    std::wstring token;
    bool quoted = false;
    for (const wchar_t c : wide) {
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted && seps.find(c) != std::wstring::npos) {
            appendWideToken(token, out);
            token.clear();
        } else {
            token += c;
        }
    }
    appendWideToken(token, out);
    const int given = count;
    count = out.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(out.size());
    return count == given || given == 1;
}

void appendWideToken(const std::wstring& token, std::vector<std::string>& out) {
    out.push_back(plat::text::fromWide(token));
}
