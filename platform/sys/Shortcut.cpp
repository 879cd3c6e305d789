#include "platform/sys/Shortcut.h"

#include <sys/stat.h>

#include <vector>

#include "platform/sys/File.h"
#include "platform/text/Cp932.h"

namespace plat {
namespace {

// One value of a key: line breaks would start a new key, so they become blanks.
std::string keyValue(std::string_view cp932) {
    std::string v = text::toUtf8(cp932);
    for (char& c : v)
        if (c == '\n' || c == '\r') c = ' ';
    return v;
}

// An argument of Exec: double-quoted with '"', '`', '$' and '\' escaped, and
// '%' doubled so it is no field code.
std::string execArg(std::string_view cp932) {
    std::string out = "\"";
    for (char c : keyValue(cp932)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    // The key file format escapes backslashes once more.
    std::string escaped;
    for (char c : out) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Blank-separated words; double quotes group words with blanks and are dropped.
std::vector<std::string> splitArguments(std::string_view args) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (size_t i = 0; i < args.size();) {
        const size_t n = text::charLength(args, i);
        const char c = args[i];
        if (n == 1 && c == '"') {
            quoted = !quoted;
            any = true;
        } else if (n == 1 && !quoted && (c == ' ' || c == '\t')) {
            if (any || !cur.empty()) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.append(args.substr(i, n));
        }
        i += n;
    }
    if (any || !cur.empty()) words.push_back(cur);
    return words;
}

}  // namespace

std::string shortcutFile(std::string_view linkPath) {
    std::string path(linkPath);
    if (path.size() >= 4 && text::equalsNoCase(std::string_view(path).substr(path.size() - 4), ".lnk"))
        path.resize(path.size() - 4);
    if (path.size() < 8 || path.compare(path.size() - 8, 8, ".desktop") != 0) path += ".desktop";
    return path;
}

std::string shortcutText(std::string_view target, std::string_view description, std::string_view arguments,
                         std::string_view name) {
    std::string exec = execArg(target);
    for (const std::string& word : splitArguments(arguments)) exec += " " + execArg(word);
    std::string out = "[Desktop Entry]\nType=Application\nName=" + keyValue(name) + "\n";
    if (!description.empty()) out += "Comment=" + keyValue(description) + "\n";
    out += "Exec=" + exec + "\n";
    return out;
}

bool writeShortcut(std::string_view target, std::string_view linkPath, std::string_view description,
                   std::string_view arguments) {
    if (target.empty() || linkPath.empty()) return false;
    const std::string file = shortcutFile(linkPath);
    // The entry's name is the link's file name without its folder and ending.
    size_t start = 0;
    for (size_t i = 0; i < linkPath.size(); i += text::charLength(linkPath, i))
        if (linkPath[i] == '\\' || linkPath[i] == '/') start = i + 1;
    std::string name(linkPath.substr(start));
    const size_t dot = text::findLastChar(name, '.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    if (!fs::writeFileAtomic(file, shortcutText(target, description, arguments, name))) return false;
    return chmod(fs::toNative(file).c_str(), 0755) == 0;
}

}  // namespace plat
