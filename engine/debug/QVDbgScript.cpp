#include "engine/debug/QVDbgScript.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

constexpr bool isBlankOrTab(char c) {
    return (c == ' ') | (c == '\t');
}

struct Shape {
    bool blank;      // empty, blanks and tabs, or a comment
    bool statement;  // begins with "@"
    bool continues;  // ends with "\" before its comment
};

// What the script reader makes of a line whose text (up to its first zero
// byte, where text ends for the reader) is text: the text trimmed of blanks
// and tabs, and with its comment cut at the last run of "#". Worked on the
// bytes, as a conversion to wide text would give it: blanks, tabs and "#" lie
// below every trail byte and "@" is no lead byte, so each such byte is that
// character; the final "\" is looked at as a character, since it can be a
// trail byte.
Shape shapeOf(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlankOrTab(text[first])) ++first;
    if (first == text.size()) return {true, false, false};
    size_t end = text.size();
    while (isBlankOrTab(text[end - 1])) --end;
    std::string_view t = text.substr(first, end - first);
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

// The line expanded from at, its first tab or high byte, on, in room. Kept
// apart from the look for that byte, which is all that most lines need.
[[gnu::noinline]] std::string_view expandFrom(std::string_view line, size_t at, std::string& room,
                                              size_t width) {
    // No byte takes more columns than a tab: room is made that large, written
    // through and cut to what was written.
    room.resize(at + (line.size() - at) * width);
    char* const begin = room.data();
    std::copy_n(line.data(), at, begin);
    char* out = begin + at;
    size_t column = at;
    for (size_t i = at; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\t') {
            const size_t pad = width - column % width;
            std::memset(out, ' ', pad);
            out += pad;
            column += pad;
        } else if (plat::text::isLeadByte(c) && i + 1 < line.size()) {
            out[0] = line[i];
            out[1] = line[++i];
            out += 2;
            column += 2;
        } else {
            *out++ = line[i];
            ++column;
        }
    }
    room.resize(static_cast<size_t>(out - begin));
    return room;
}

}  // namespace

// Each line is a view into the text, read as it is found.
QVDbgScript::QVDbgScript(std::string text) : text_(std::move(text)) {
    const char* const all = text_.data();
    const size_t size = text_.size();
    // The line feeds are counted first, so that one block takes all the lines
    // without growing: cheaper than the copies and fresh memory of growing it.
    lines_.reserve(plat::text::countByte(text_, '\n') + 1);
    // The first zero byte at or after the line in hand: looked for again only
    // once a line has passed it.
    size_t zero = text_.find('\0');
    // The same for the first tab or high byte: a line before it is plain.
    size_t special = plat::text::findHighOr(text_, "\t");
    // The nearest line above that is neither blank nor a comment: where its
    // statement begins and whether the next one joins it.
    int aboveStart = 0;
    bool aboveContinues = false;
    for (size_t start = 0, index = 0; start <= size; ++index) {
        const void* feed = std::memchr(all + start, '\n', size - start);
        const size_t end = feed ? static_cast<size_t>(static_cast<const char*>(feed) - all) : size;
        const size_t stop = end > start && all[end - 1] == '\r' ? end - 1 : end;
        // An empty line (many are) is blank and plain.
        Shape shape{true, false, false};
        bool plain = true;
        if (stop > start) {
            if (zero < start) zero = text_.find('\0', start);
            if (special < start) special = plat::text::findHighOr(text_, "\t", start);
            // A line whose text ends at its first byte, a zero byte, is not blank.
            shape = zero > start ? shapeOf({all + start, std::min(zero, stop) - start})
                                 : Shape{false, false, false};
            plain = special >= stop;
        }
        const int first = aboveContinues ? aboveStart : static_cast<int>(index);
        lines_.push_back(
            {{all + start, stop - start}, first, shape.statement, shape.continues, plain});
        if (!shape.blank) {
            aboveStart = first;
            aboveContinues = shape.continues;
        }
        start = end + 1;
    }
    // The final line feed ends the last line; it does not start another.
    if (lines_.size() > 1 && lines_.back().text.empty()) lines_.pop_back();
}

std::string_view QVDbgScript::expandTabs(std::string_view line, std::string& room, int width) {
    const size_t at = plat::text::findHighOr(line, "\t");
    if (at >= line.size()) return line;  // most lines: nothing to expand
    return expandFrom(line, at, room, width > 1 ? static_cast<size_t>(width) : 1);
}
