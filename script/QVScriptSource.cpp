#include "script/QVScriptSource.h"

#include <algorithm>

#include "foundation/QVTextLines.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "script/CondTokens.h"

namespace {

constexpr const wchar_t* kBlankTab = L" \t";

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

QVScriptSource::QVScriptSource(const char* keyword) : keyword_(keyword ? keyword : "") {}

QVScriptSource::~QVScriptSource() = default;

bool QVScriptSource::recordText(int index, std::string& out) const {
    if (index < 0 || index >= recordCount()) return false;
    out = records_[index].text;
    return true;
}

int QVScriptSource::recordCount() const {
    return static_cast<int>(records_.size());
}

bool QVScriptSource::startsWith(int index, char c) const {
    return index >= 0 && index < recordCount() && records_[index].first == c;
}

int QVScriptSource::findBlockEnd(int index) const {
    int depth = 1;
    for (int i = std::max(index, 0); i < recordCount(); ++i) {
        if (startsWith(i, '}') && --depth <= 0) return i;
        if (startsWith(i, '{')) ++depth;
    }
    return -1;
}

bool QVScriptSource::continueMessage(int linesSoFar, std::string& text) {
    return false;
}

bool QVScriptSource::addText(int line, const std::string& text) {
    int count = 1;
    std::vector<std::string> tokens;
    splitTokens(text, "{}", count, tokens);
    for (std::string& token : tokens) {
        QVLineRecord record;
        record.first = plat::text::findChar(token, '(') != std::string::npos ? '(' : token[0];
        record.text = std::move(token);
        record.line = line;
        records_.push_back(std::move(record));
    }
    return !tokens.empty();
}

bool QVScriptSource::parenState(const std::string& text, ParenState& state) const {
    for (size_t pos = 0; pos < text.size(); pos += plat::text::charLength(text, pos)) {
        if (plat::text::charLength(text, pos) != 1) continue;
        char c = text[pos];
        if (c == '(')
            ++state.depth;
        else if (c == ')')
            --state.depth;
        else if ((c == '{' || c == '}') && state.depth != 0)
            state.braceInside = true;
    }
    return state.depth > 0;
}

bool QVScriptSource::readLines(const char* path, const char* key, std::string* error) {
    records_.clear();
    QVTextLines lines(path, key);
    ParenState paren;
    std::string pending;
    bool continuing = false;
    int lastLine = 0;
    std::string line;
    for (int i = 0; lines.getLine(i, line); ++i) {
        int number = i + 1;
        trimLeftSet(line, kBlankTab);
        trimRightSet(line, kBlankTab);
        if (line.empty() || line[0] == '#') continue;
        cutAtLast(line, L'#');
        if (line.empty()) continue;
        lastLine = number;
        // Double-byte aware: a character whose trail byte is 0x5C does not
        // continue the line.
        if (endsWithChar(line.c_str(), L'\\')) {
            trimRightChar(line, L'\\');
            pending += line;
            continuing = true;
            continue;
        }
        if (parenState(line, paren) && paren.braceInside)
            return fail(error, plat::format("Line(%d):%s\n括弧の対応ができていません。", number,
                                            line.c_str()));
        pending += line;
        addText(number, pending);
        pending.clear();
        continuing = false;
        paren.depth = 0;
    }
    // A last line that still ends in "\" is kept, not dropped.
    if (continuing) addText(lastLine, pending);
    return true;
}

QVStatement* QVScriptSource::loadScript(const char* path, const char* key, QVKeywordFactory factory,
                                        std::string* error) {
    QVStatement* root = readAndCompile(path ? path : "", key, factory, error);
    if (!root) traceOut("failed load script. path=%s", path ? path : "");
    return root;
}

QVStatement* QVScriptSource::readAndCompile(const char* path, const char* key,
                                            QVKeywordFactory factory, std::string* error) {
    if (!readLines(path, key, error)) return nullptr;
    if (records_.empty()) {
        fail(error, plat::format("not found file. path=%s", path));
        return nullptr;
    }
    factory_ = factory;
    QVStatement* root = factory_ ? factory_("ROOT", "") : nullptr;
    if (!root) {
        fail(error, "not create root object.");
        return nullptr;
    }
    if (!compileRange(0, recordCount(), root, error, nullptr)) {
        delete root;
        return nullptr;
    }
    return root;
}
