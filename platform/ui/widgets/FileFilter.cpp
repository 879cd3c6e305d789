#include "platform/ui/widgets/FileFilter.h"

#include "platform/text/Cp932.h"

namespace plat {
namespace {

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= s.size()) {
        const size_t at = text::findChar(s, sep, from);
        const size_t end = at == std::string_view::npos ? s.size() : at;
        out.emplace_back(s.substr(from, end - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return out;
}

}  // namespace

std::string fileExtension(std::string_view name) {
    size_t start = 0;
    for (char sep : {'\\', '/'}) {
        const size_t at = text::findLastChar(name, sep);
        if (at != std::string_view::npos && at + 1 > start) start = at + 1;
    }
    const std::string_view base = name.substr(start);
    const size_t dot = text::findLastChar(base, '.');
    return dot == std::string_view::npos ? std::string() : std::string(base.substr(dot + 1));
}

FileFilter FileFilter::parse(std::string_view textIn) {
    FileFilter f;
    const std::vector<std::string> parts = split(textIn, '|');
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // the "||" that ends the list
        Entry e;
        e.description = parts[i];
        for (const std::string& p : split(parts[i + 1], ';'))
            if (!p.empty()) e.patterns.push_back(p);
        f.entries_.push_back(std::move(e));
    }
    return f;
}

bool FileFilter::matches(int index, std::string_view name) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return true;
    const std::string ext = fileExtension(name);
    for (const std::string& p : entries_[static_cast<size_t>(index)].patterns) {
        if (p == "*.*" || p == "*") return true;
        if (p.size() > 2 && p.compare(0, 2, "*.") == 0 &&
            text::equalsNoCase(std::string_view(p).substr(2), ext))
            return true;
    }
    return false;
}

}  // namespace plat
