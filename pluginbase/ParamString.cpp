#include "pluginbase/ParamString.h"

#include <climits>
#include <cstdint>

#include "platform/text/Cp932.h"

namespace {

// Scanning happens on wide characters so that a trail byte such as the 0x7C
// of a double-byte character is never taken for a "|".
bool isNumberToken(const std::wstring& token) {
    if (token.empty()) return false;
    for (size_t i = 0; i < token.size(); ++i) {
        const wchar_t c = token[i];
        if (c >= L'0' && c <= L'9') continue;
        if (i == 0 && c == L'-') continue;
        return false;
    }
    return true;
}

// atoi for a token that isNumberToken accepted; saturates instead of
// overflowing, so a long run of digits gives the nearest int32.
int32_t tokenToInt(const std::wstring& token) {
    const bool negative = token[0] == L'-';
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < token.size(); ++i) {
        magnitude = magnitude * 10 + (token[i] - L'0');
        if (magnitude >= limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::unique_ptr<QVParamValue> makeValue(const std::string& token) {
    if (plat::text::equalsNoCase(token, "NULL")) return std::make_unique<QVParamNull>();
    const std::wstring wide = plat::text::toWide(token);
    if (isNumberToken(wide)) return std::make_unique<QVParamInt>("", tokenToInt(wide));
    if (wide.find(L'|') != std::wstring::npos) {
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
