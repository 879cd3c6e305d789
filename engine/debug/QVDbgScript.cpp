#include "engine/debug/QVDbgScript.h"

#include "platform/text/Cp932.h"

namespace {

constexpr const wchar_t* kBlankTab = L" \t";

}  // namespace

// What the script reader makes of a line, from one conversion of it: the line
// trimmed of blanks and tabs, and with its comment cut at the last run of "#".
QVDbgScript::Shape QVDbgScript::shapeOf(const std::string& line) {
    // Text ends at a zero byte, as it does for the reader.
    const std::wstring w = plat::text::toWide(line.c_str());
    if (w.empty()) return {line.empty(), false, false};
    const size_t first = w.find_first_not_of(kBlankTab);
    if (first == std::wstring::npos) return {true, false, false};
    std::wstring t = w.substr(first, w.find_last_not_of(kBlankTab) - first + 1);
    Shape shape{t[0] == L'#', t[0] == L'@', false};
    if (!shape.blank) {
        size_t cut = t.rfind(L'#');
        if (cut != std::wstring::npos) {
            while (cut > 0 && t[cut - 1] == L'#') --cut;
            t.resize(cut);
        }
        shape.continues = !t.empty() && t.back() == L'\\';
    }
    return shape;
}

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
    shapes_.reserve(lines_.size());
    starts_.resize(lines_.size());
    int above = -1;  // the nearest line above that is neither blank nor a comment
    for (int i = 0; i < count(); ++i) {
        shapes_.push_back(shapeOf(lines_[static_cast<size_t>(i)]));
        const bool joined = above >= 0 && shapes_[static_cast<size_t>(above)].continues;
        starts_[static_cast<size_t>(i)] = joined ? starts_[static_cast<size_t>(above)] : i;
        if (!shapes_.back().blank) above = i;
    }
}

bool QVDbgScript::continues(int index) const {
    return index >= 0 && index < count() && shapes_[static_cast<size_t>(index)].continues;
}

bool QVDbgScript::beginsStatement(int index) const {
    return index >= 0 && index < count() && shapes_[static_cast<size_t>(index)].statement;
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
