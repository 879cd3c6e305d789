#include "engine/debug/QVDbgScript.h"

#include <algorithm>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

constexpr const char* kBlankTab = " \t";

}  // namespace

// What the script reader makes of a line: the line trimmed of blanks and tabs,
// and with its comment cut at the last run of "#". Worked on the bytes, as a
// conversion to wide text would give it: blanks, tabs and "#" lie below every
// trail byte and "@" is no lead byte, so each such byte is that character; the
// final "\" is looked at as a character, since it can be a trail byte.
QVDbgScript::Shape QVDbgScript::shapeOf(const std::string& line) {
    // Text ends at a zero byte, as it does for the reader.
    const std::string_view s(line.c_str());
    if (s.empty()) return {line.empty(), false, false};
    const size_t first = s.find_first_not_of(kBlankTab);
    if (first == std::string_view::npos) return {true, false, false};
    std::string_view t = s.substr(first, s.find_last_not_of(kBlankTab) - first + 1);
    Shape shape{t[0] == '#', t[0] == '@', false};
    if (!shape.blank) {
        if (size_t cut = plat::text::findLastByte(t, '#'); cut != std::string_view::npos) {
            while (cut > 0 && t[cut - 1] == '#') --cut;
            t = t.substr(0, cut);
        }
        shape.continues = !t.empty() && t.back() == '\\' && plat::text::endsWithChar(t, '\\');
    }
    return shape;
}

QVDbgScript::QVDbgScript(const std::string& text) {
    size_t breaks = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++breaks;
    lines_.reserve(breaks + 1);
    shapes_.reserve(breaks + 1);
    starts_.reserve(breaks + 1);
    int above = -1;  // the nearest line above that is neither blank nor a comment
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines_.emplace_back(text, start, stop - start);
        const Shape shape = shapeOf(lines_.back());
        const int i = static_cast<int>(shapes_.size());
        const bool joined = above >= 0 && shapes_[static_cast<size_t>(above)].continues;
        starts_.push_back(joined ? starts_[static_cast<size_t>(above)] : i);
        shapes_.push_back(shape);
        if (!shape.blank) above = i;
        start = end + 1;
    }
    // The final line feed ends the last line; it does not start another.
    if (lines_.size() > 1 && lines_.back().empty()) {
        lines_.pop_back();
        shapes_.pop_back();
        starts_.pop_back();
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

namespace {

// Where the next tab or high byte lies, or the end.
size_t nextTabOrHigh(const std::string& line, size_t from) {
    return std::min(plat::text::findHighOr(line, "\t", from), line.size());
}

}  // namespace

std::string QVDbgScript::expandTabs(const std::string& line, int width) {
    size_t i = nextTabOrHigh(line, 0);
    if (i == line.size()) return line;  // most lines: nothing to expand
    std::string out(line, 0, i);
    int column = static_cast<int>(i);
    while (i < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            const int pad = width - column % width;
            out.append(static_cast<size_t>(pad), ' ');
            column += pad;
            ++i;
        } else if (plat::text::isLeadByte(c) && i + 1 < line.size()) {
            out.append(line, i, 2);
            column += 2;
            i += 2;
        } else {
            out += line[i++];
            ++column;
        }
        // The run of single-byte characters other than the tab up to the next
        // tab or high byte, copied whole.
        const size_t run = nextTabOrHigh(line, i);
        out.append(line, i, run - i);
        column += static_cast<int>(run - i);
        i = run;
    }
    return out;
}
