#include "foundation/QVIniFile.h"

#include <cstring>

#include "foundation/QVTextLines.h"
#include "foundation/TextUtil.h"
#include "platform/sys/File.h"
#include "platform/text/Format.h"

QVIniFile::~QVIniFile() = default;

bool QVIniFile::load(const char* path, char commentChar) {
    if (!path || !*path) return false;
    sections_.clear();
    pairs_.clear();
    QVTextLines file(path, nullptr);
    Pairs current;
    for (std::string line : file.lines()) {
        if (!line.empty() && line[0] == commentChar) continue;
        cutAtLast(line, static_cast<wchar_t>(static_cast<unsigned char>(commentChar)));
        trimLeftChar(line, L' ');
        trimRightChar(line, L' ');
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
    std::string key, value;
    if (!splitAtFirst(line, "=", key, value)) return;
    trimLeftChar(key, L' ');
    trimRightChar(key, L' ');
    trimLeftChar(value, L' ');
    trimRightChar(value, L' ');
    pairs.emplace_back(std::move(key), std::move(value));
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
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i] == section) return static_cast<int>(i);
    return -1;
}

bool QVIniFile::getString(const char* section, const char* key, std::string& out) const {
    int index = findSection(section);
    if (index < 0 || !key || static_cast<size_t>(index) >= pairs_.size()) return false;
    for (const Pair& pair : pairs_[static_cast<size_t>(index)]) {
        if (pair.first == key) {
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
    auto breaks = [](const char* s) { return !s || std::strpbrk(s, "\r\n"); };
    if (breaks(section) || breaks(key) || breaks(value)) return false;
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
