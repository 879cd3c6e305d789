#include "platform/sys/GamePath.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/sys/File.h"
#include "platform/sys/Trace.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"

namespace plat::fs {
namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A ".." among the parts of name, split at single-byte separators only.
bool hasParentStep(std::string_view name) {
    size_t start = 0;
    for (size_t i = 0; i <= name.size();) {
        if (i == name.size() || isSeparator(name[i])) {
            if (name.substr(start, i - start) == "..") return true;
            start = ++i;
            continue;
        }
        i += text::charLength(name, i);
    }
    return false;
}

bool isRooted(std::string_view name) {
    if (isSeparator(name[0])) return true;
    const char c = name[0];
    return name.size() >= 2 && name[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

std::string realPath(const std::string& native) {
    char real[PATH_MAX];
    if (!realpath(native.empty() ? "." : native.c_str(), real)) return {};
    return real;
}

bool isUnder(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// Follows the deepest part of native that exists (the rest is yet to be
// made) to where its links lead, and says whether that lies under root.
bool resolvesUnder(std::string native, const std::string& root) {
    for (;;) {
        struct stat st {};
        if (lstat(native.c_str(), &st) == 0) {
            const std::string real = realPath(native);
            return !real.empty() && isUnder(real, root);  // empty: a link to nowhere
        }
        const size_t slash = native.rfind('/');
        if (slash == std::string::npos) return true;  // nothing of it exists yet
        native.resize(slash == 0 ? 1 : slash);
    }
}

const char* reasonText(GameName verdict) {
    switch (verdict) {
        case GameName::Rooted:
            return "rooted or with a drive";
        case GameName::ParentStep:
            return "a \"..\" part";
        case GameName::LinksOut:
            return "a link leading out of the folder";
        default:
            return "";
    }
}

}  // namespace

std::string joinFolder(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !isSeparator(out.back())) out += '/';
    out += name;
    return out;
}

GameName checkGameName(std::string_view folder, std::string_view name) {
    if (name.empty()) return GameName::Empty;
    if (isRooted(name)) return GameName::Rooted;
    if (hasParentStep(name)) return GameName::ParentStep;
    const std::string root = realPath(folder.empty() ? std::string() : toNative(folder));
    // A folder that is not there holds nothing a link could lead out of.
    if (root.empty()) return GameName::Inside;
    const std::string native = toNative(joinFolder(folder.empty() ? "." : folder, name));
    return resolvesUnder(native, root) ? GameName::Inside : GameName::LinksOut;
}

bool gamePath(std::string_view folder, std::string_view name, std::string& path) {
    path.clear();
    const GameName verdict = checkGameName(folder, name);
    if (verdict == GameName::Inside) {
        path = joinFolder(folder, name);
        return true;
    }
    if (verdict != GameName::Empty) {
        const std::string shown(name);
        traceLine(format("name outside the game folder refused. name=%s (%s)", shown.c_str(),
                         reasonText(verdict)));
    }
    return false;
}

}  // namespace plat::fs
