#include "platform/sys/SpecialFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/sys/File.h"

namespace plat {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // XDG folders must be absolute; anything else is ignored.
    return (v && v[0] == '/') ? std::string(v) : fallback;
}

// The value of key (such as "XDG_DESKTOP_DIR") in user-dirs.dirs, with
// "$HOME" expanded; empty when absent.
std::string userDir(const std::string& home, std::string_view key) {
    const std::string config = envOr("XDG_CONFIG_HOME", home + "/.config");
    std::FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
    if (!f) return {};
    std::string found;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string_view l(line);
        if (l.substr(0, key.size()) != key || l.substr(key.size(), 2) != "=\"") continue;
        l.remove_prefix(key.size() + 2);
        const size_t end = l.find('"');
        if (end == std::string_view::npos) continue;
        std::string value(l.substr(0, end));
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') found = value;
    }
    std::fclose(f);
    return found;
}

}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    passwd pw{};
    passwd* result = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

bool specialFolder(FolderKind kind, std::string& path) {
    const std::string home = homeFolder();
    std::string native;
    switch (kind) {
        case FolderKind::CommonPrograms:
            native = "/usr/share/applications";
            break;
        case FolderKind::AppData:
            if (!home.empty()) native = envOr("XDG_DATA_HOME", home + "/.local/share");
            break;
        case FolderKind::StartMenu:
        case FolderKind::Programs:
            if (!home.empty()) native = envOr("XDG_DATA_HOME", home + "/.local/share") + "/applications";
            break;
        case FolderKind::Desktop:
            if (!home.empty()) native = userDir(home, "XDG_DESKTOP_DIR");
            if (native.empty() && !home.empty()) native = home + "/Desktop";
            break;
        case FolderKind::Documents:
            if (!home.empty()) native = userDir(home, "XDG_DOCUMENTS_DIR");
            if (native.empty() && !home.empty()) native = home + "/Documents";
            break;
    }
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (native.empty()) return false;
    path = fs::fromNative(native);
    return true;
}

}  // namespace plat
