#include "foundation/QVIniFile.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/QVTextLines.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace {

// The text without its leading and trailing blanks, handed back through the
// codec when any were taken off (as trimLeftChar and trimRightChar do). A
// blank is low ASCII, so each blank byte is a blank wherever it stands.
std::string trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    if (first == 0 && last + 1 == text.size()) return text;
    return plat::text::canonical(std::string_view(text).substr(first, last + 1 - first));
}

// What load reads of a line: empty for a comment or blank line; end gets the
// length before the line's comment. As cutAtLast and trimmed give it: the
// text goes through the codec once when anything was taken off.
std::string lineContent(const std::string& line, char commentChar, size_t* end = nullptr) {
    if (!line.empty() && line[0] == commentChar) return {};
    if (static_cast<unsigned char>(commentChar) >= 0x40) {
        std::string cut = line;
        cutAtLast(cut, static_cast<wchar_t>(static_cast<unsigned char>(commentChar)));
        if (end) *end = cut.size();
        return trimmed(std::move(cut));
    }
    // A low ASCII comment character or blank is that character wherever its
    // byte stands.
    std::string_view kept(line);
    bool changed = false;
    if (size_t cut = plat::text::findLastByte(kept, commentChar); cut != std::string_view::npos) {
        while (cut > 0 && kept[cut - 1] == commentChar) --cut;
        kept = kept.substr(0, cut);
        changed = true;
    }
    if (end) *end = kept.size();
    const size_t first = kept.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = kept.find_last_not_of(' ');
    if (first > 0 || last + 1 < kept.size()) {
        kept = kept.substr(first, last + 1 - first);
        changed = true;
    }
    return changed ? plat::text::canonical(kept) : line;
}

// A part of a pair: without blanks and line breaks at either end, through the
// codec (as splitAtFirst gives it; those are low ASCII too).
std::string pairPart(std::string_view text) {
    const size_t first = text.find_first_not_of(" \r\n");
    if (first == std::string_view::npos) return {};
    return plat::text::canonical(text.substr(first, text.find_last_not_of(" \r\n") + 1 - first));
}

// A text with a line break would inject lines into the file.
bool holdsBreak(const char* text) {
    return !text || std::strpbrk(text, "\r\n");
}

}  // namespace

QVIniFile::~QVIniFile() = default;

bool QVIniFile::load(const char* path, char commentChar) {
    if (!path || !*path) return false;
    sections_.clear();
    pairs_.clear();
    QVTextLines file(path, nullptr);
    Pairs current;
    for (const std::string& raw : file.lines()) {
        const std::string line = lineContent(raw, commentChar);
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (!sections_.empty()) pairs_.push_back(std::move(current));
            current.clear();
            sections_.push_back(line);
        } else if (!sections_.empty()) {
            addLine(sections_.size() - 1, line.c_str(), current);
        }
    }
    if (!sections_.empty()) pairs_.push_back(std::move(current));
    return !sections_.empty();
}

void QVIniFile::addLine(size_t section, const char* line, Pairs& pairs) const {
    // Split at the first "=", whose byte is that character wherever it stands.
    const std::string_view text = line ? line : "";
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos) return;
    pairs.emplace_back(pairPart(text.substr(0, eq)), pairPart(text.substr(eq + 1)));
}

bool QVIniFile::save(const char* path) const {
    if (!path || sections_.size() != pairs_.size() || sections_.empty()) return false;
    std::string text;
    for (size_t i = 0; i < sections_.size(); ++i) {
        text += plat::format("%s\n", sections_[i].c_str());
        for (const Pair& pair : pairs_[i])
            text += plat::format("%s=%s\n", pair.first.c_str(), pair.second.c_str());
        text += "\n";
    }
    return plat::fs::writeFileAtomic(path, text);
}

int QVIniFile::findSection(const char* section) const {
    if (!section) return -1;
    const std::string_view name(section);
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i] == name) return static_cast<int>(i);
    return -1;
}

bool QVIniFile::getString(const char* section, const char* key, std::string& out) const {
    int index = findSection(section);
    if (index < 0 || !key || static_cast<size_t>(index) >= pairs_.size()) return false;
    const std::string_view name(key);
    for (const Pair& pair : pairs_[static_cast<size_t>(index)]) {
        if (pair.first == name) {
            out = pair.second;
            return true;
        }
    }
    return false;
}

bool QVIniFile::getInt(const char* section, const char* key, int& out) const {
    std::string text;
    if (!getString(section, key, text)) return false;
    out = toInt(text);
    return true;
}

bool QVIniFile::setString(const char* section, const char* key, const char* value) {
    if (holdsBreak(section) || holdsBreak(key) || holdsBreak(value)) return false;
    int index = findSection(section);
    if (index < 0) {
        sections_.push_back(section);
        pairs_.push_back({{key, value}});
        return true;
    }
    Pairs& pairs = pairs_[static_cast<size_t>(index)];
    for (Pair& pair : pairs) {
        if (pair.first == key) {
            pair.second = value;
            return true;
        }
    }
    pairs.emplace_back(key, value);
    return true;
}

bool QVIniFile::getSection(const char* section, Pairs& out) const {
    out.clear();
    int index = findSection(section);
    if (index < 0) return false;
    out = pairs_[static_cast<size_t>(index)];
    return true;
}

bool QVIniFile::setSection(const char* section, const Pairs& pairs) {
    if (holdsBreak(section)) return false;
    for (const Pair& pair : pairs)
        if (holdsBreak(pair.first.c_str()) || holdsBreak(pair.second.c_str())) return false;
    const int index = findSection(section);
    if (index < 0) {
        sections_.push_back(section);
        pairs_.push_back(pairs);
    } else {
        pairs_[static_cast<size_t>(index)] = pairs;
    }
    return true;
}

namespace {

// A line as the readers split it: at line feeds only, with the carriage
// returns on both sides put apart (a lone carriage return is part of a line).
struct RawLine {
    std::string lead;  // carriage returns before the text
    std::string text;
    std::string end;  // carriage returns after it, then "\n" unless it is the last line
    bool ended() const { return !end.empty() && end.back() == '\n'; }
};

std::vector<RawLine> splitRawLines(const std::string& bytes) {
    std::vector<RawLine> lines;
    lines.reserve(plat::text::countByte(bytes, '\n') + 1);
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t brk = bytes.find('\n', pos);
        const size_t stop = brk == std::string::npos ? bytes.size() : brk;
        size_t from = pos, to = stop;
        while (from < to && bytes[from] == '\r') ++from;
        while (to > from && bytes[to - 1] == '\r') --to;
        RawLine& line = lines.emplace_back();
        line.lead.assign(bytes, pos, from - pos);
        line.text.assign(bytes, from, to - from);
        line.end.assign(bytes, to, (brk == std::string::npos ? stop : brk + 1) - to);
        if (brk == std::string::npos) break;
        pos = brk + 1;
    }
    return lines;
}

}  // namespace

bool QVIniFile::updateFile(const char* path, char commentChar, const char* section, const char* key,
                           const char* value) {
    if (!path || !*path || holdsBreak(section) || holdsBreak(key) || holdsBreak(value) || !*key)
        return false;
    std::string bytes;
    if (plat::fs::exists(path) && !plat::fs::readFile(path, bytes)) return false;
    // The readers stop at a zero byte: a value set past one would never be read.
    if (bytes.find('\0') != std::string::npos) return false;
    std::vector<RawLine> lines = splitRawLines(bytes);
    const std::string eol = !lines.empty() && lines[0].end == "\r\n" ? "\r\n" : "\n";
    const std::string header = plat::format("[%s]", section);

    bool inSection = false;
    bool sectionSeen = false;
    size_t insertAt = lines.size();  // after the last line that holds something
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string& text = lines[i].text;
        size_t end = 0;
        const std::string content = lineContent(text, commentChar, &end);
        if (content.empty()) continue;
        if (content[0] == '[') {
            // Only the first section of that name is read.
            if (inSection) break;
            inSection = !sectionSeen && plat::text::equalsNoCase(content, header);
            sectionSeen = sectionSeen || inSection;
            if (inSection) insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        insertAt = i + 1;
        // "=" is low ASCII too.
        const size_t eq = std::string_view(text).substr(0, end).find('=');
        if (eq == std::string::npos || !plat::text::equalsNoCase(trimmed(text.substr(0, eq)), key))
            continue;
        size_t from = eq + 1;
        while (from < end && text[from] == ' ') ++from;
        size_t to = end;
        while (to > from && text[to - 1] == ' ') --to;
        text.replace(from, to - from, value);
        done = true;
    }
    if (!done) {
        if (!sectionSeen) {
            if (!lines.empty() && !lines.back().ended()) lines.back().end += eol;
            lines.push_back({"", header, eol});
            insertAt = lines.size();
        } else if (insertAt > 0 && !lines[insertAt - 1].ended()) {
            lines[insertAt - 1].end += eol;
        }
    }
    // The new pair's line, when there is one, goes in before line insertAt.
    const std::string added = done ? std::string() : plat::format("%s=%s", key, value) + eol;
    std::string out;
    out.reserve(bytes.size() + added.size() + 2);
    for (size_t i = 0; i <= lines.size(); ++i) {
        if (i == insertAt) out += added;
        if (i == lines.size()) break;
        out += lines[i].lead;
        out += lines[i].text;
        out += lines[i].end;
    }
    return plat::fs::writeFileAtomic(path, out);
}
