#include "script/StatementText.h"

#include "platform/text/Cp932.h"

namespace {

// Double-byte aware: a tag never starts on the trail byte of a character.
bool replaceTag(std::string& text, const std::string& tag) {
    std::string out;
    bool any = false;
    size_t pos = 0;
    for (size_t found; (found = findText(text, tag, pos)) != std::string::npos;) {
        out.append(text, pos, found - pos);
        out += '\n';
        pos = found + tag.size();
        any = true;
    }
    out.append(text, pos);
    if (any) text = std::move(out);
    return any;
}

}  // namespace

size_t findText(std::string_view text, std::string_view needle, size_t from) {
    if (needle.empty()) return std::string_view::npos;
    // Each candidate is checked against the character boundaries walked so far.
    size_t boundary = from;
    for (size_t at = text.find(needle, from); at != std::string_view::npos;
         at = text.find(needle, at + 1)) {
        while (boundary < at) boundary += plat::text::charLength(text, boundary);
        if (boundary == at) return at;
    }
    return std::string_view::npos;
}

bool containsText(std::string_view text, std::string_view needle) {
    return findText(text, needle) != std::string_view::npos;
}

bool parseBoolText(const std::string& text) {
    for (const char* word : {"false", "0", "none"})
        if (plat::text::equalsNoCase(text, word)) return false;
    return true;
}

bool replaceBreakTags(std::string& text) {
    bool angle = replaceTag(text, "<BR>");
    bool square = replaceTag(text, "[BR]");
    return angle || square;
}
