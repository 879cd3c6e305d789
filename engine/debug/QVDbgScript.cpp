#include "engine/debug/QVDbgScript.h"

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

namespace {

constexpr const wchar_t* kBlankTab = L" \t";

std::string trimmed(const std::string& line) {
    std::string t = line;
    trimLeftSet(t, kBlankTab);
    trimRightSet(t, kBlankTab);
    return t;
}

}  // namespace

QVDbgScript::QVDbgScript(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    // The final line feed ends the last line; it does not start another.
    if (lines_.size() > 1 && lines_.back().empty()) lines_.pop_back();
    continues_.resize(lines_.size());
    starts_.resize(lines_.size());
    int above = -1;  // the nearest line above that is neither blank nor a comment
    for (int i = 0; i < count(); ++i) {
        const bool blank = isBlankOrComment(i);
        if (!blank) {
            std::string t = trimmed(lines_[static_cast<size_t>(i)]);
            cutAtLast(t, L'#');
            continues_[static_cast<size_t>(i)] = !t.empty() && endsWithChar(t.c_str(), L'\\');
        }
        const bool joined = above >= 0 && continues_[static_cast<size_t>(above)];
        starts_[static_cast<size_t>(i)] = joined ? starts_[static_cast<size_t>(above)] : i;
        if (!blank) above = i;
    }
}

bool QVDbgScript::isBlankOrComment(int index) const {
    const std::string t = trimmed(lines_[static_cast<size_t>(index)]);
    return t.empty() || t[0] == '#';
}

bool QVDbgScript::continues(int index) const {
    return index >= 0 && index < count() && continues_[static_cast<size_t>(index)];
}

bool QVDbgScript::beginsStatement(int index) const {
    if (index < 0 || index >= count()) return false;
    const std::string t = trimmed(lines_[static_cast<size_t>(index)]);
    return !t.empty() && t[0] == '@';
}

int QVDbgScript::statementStart(int index) const {
    return index >= 0 && index < count() ? starts_[static_cast<size_t>(index)] : -1;
}

int QVDbgScript::breakLineOf(int line) const {
    const int start = statementStart(line - 1);
    return start < 0 ? line : start + 1;
}

std::string QVDbgScript::expandTabs(const std::string& line, int width) {
    std::string out;
    int column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            const int pad = width - column % width;
            out.append(static_cast<size_t>(pad), ' ');
            column += pad;
        } else if (plat::text::isLeadByte(c) && i + 1 < line.size()) {
            out += line[i];
            out += line[++i];
            column += 2;
        } else {
            out += line[i];
            ++column;
        }
    }
    return out;
}
