#include "foundation/FileUtil.h"

#include <limits>
#include <set>
#include <utility>

#include "foundation/QVTraceManager.h"
#include "platform/sys/File.h"
#include "platform/sys/GamePath.h"
#include "platform/sys/SpecialFolder.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideChar.h"

namespace {

// Deep enough for any real tree, and a stop for pathological ones.
constexpr int kMaxSearchDepth = 64;

using FolderId = std::pair<uint64_t, uint64_t>;

bool matchWide(const wchar_t* p, const wchar_t* n) {
    // Iterative '*' matching with one backtrack point: linear, no recursion.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*n) {
        if (*p == L'*') {
            star = p++;
            resume = n;
        } else if (*p && (*p == L'?' || plat::text::toUpperWide(*p) == plat::text::toUpperWide(*n))) {
            ++p;
            ++n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == L'*') ++p;
    return *p == 0;
}

struct Search {
    std::string top;  // the folder searched, where every relative name starts
    std::string pattern;
    std::set<FolderId> visited;
    std::vector<std::string>* linksOut = nullptr;
};

void searchFolder(Search& search, const std::string& dir, const std::string& relative,
                  std::vector<QVStrPair>& found, bool includeFolders, int depth, bool& readable) {
    std::vector<plat::fs::DirEntry> entries;
    readable = plat::fs::listDirectory(dir, entries);
    if (!readable) return;
    for (const plat::fs::DirEntry& e : entries) {
        if (!matchesPattern(search.pattern.c_str(), e.name.c_str())) continue;
        const std::string path = dir + e.name;
        if (search.linksOut && e.isLink &&
            plat::fs::checkGameName(search.top, relative + e.name) != plat::fs::GameName::Inside) {
            search.linksOut->push_back(path);  // neither listed nor entered
            continue;
        }
        if (!e.isDirectory) {
            found.emplace_back(e.name, path);
            continue;
        }
        const std::string sub = path + "\\";
        // A folder seen before (a link back up the tree) is listed but not entered.
        if (depth < kMaxSearchDepth && search.visited.insert({e.device, e.inode}).second) {
            bool subReadable = false;
            searchFolder(search, sub, relative + e.name + "\\", found, false, depth + 1,
                         subReadable);
        }
        if (includeFolders) found.emplace_back(e.name, sub);
    }
}

}  // namespace

bool readWholeFile(const char* path, std::string& out) {
    std::string bytes;
    if (!path || !plat::fs::readFile(path, bytes)) return false;
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    out.swap(bytes);
    return true;
}

bool fileExists(const std::vector<std::string>& paths, uint32_t& totalSize) {
    totalSize = 0;
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    for (const std::string& path : paths) {
        if (!plat::fs::exists(path)) {
            traceLevelOut("failed. path=", path.c_str(), 10);
            return false;
        }
        const int64_t size = plat::fs::isDirectory(path) ? 0 : plat::fs::fileSize(path);
        const uint64_t sum = totalSize + static_cast<uint64_t>(size > 0 ? size : 0);
        totalSize = static_cast<uint32_t>(sum < kMax ? sum : kMax);
    }
    return true;
}

bool matchesPattern(const char* pattern, const char* name) {
    std::wstring p = plat::text::toWide(pattern ? pattern : "");
    const std::wstring n = plat::text::toWide(name ? name : "");
    // As the desktop's searches do: "*.*" takes every name, and "x.*" also
    // takes "x" without an ending.
    if (p == L"*.*") p = L"*";
    if (matchWide(p.c_str(), n.c_str())) return true;
    return p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 &&
           matchWide(p.substr(0, p.size() - 2).c_str(), n.c_str());
}

bool findFiles(const char* folder, const char* pattern, std::vector<QVStrPair>& found, bool includeFolders,
               std::vector<std::string>* linksOut) {
    std::string dir = folder ? folder : "";
    while (!dir.empty() && (plat::text::endsWithChar(dir, '\\') || plat::text::endsWithChar(dir, '/')))
        dir.pop_back();
    dir += "\\";
    Search search{dir, pattern ? pattern : "", {}, linksOut};
    uint64_t device = 0, inode = 0;
    if (plat::fs::fileIdentity(dir, device, inode)) search.visited.insert({device, inode});
    std::vector<QVStrPair> out = found;
    bool readable = false;
    searchFolder(search, dir, "", out, includeFolders, 0, readable);
    if (!readable) return false;
    found.swap(out);
    return !found.empty();
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || plat::text::endsWithChar(folder, '\\') ||
        plat::text::endsWithChar(folder, '/'))
        return folder + name;
    return folder + "/" + name;
}

std::string platformSeparators(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size();) {
        const size_t n = plat::text::charLength(path, i);
        const bool separator = n == 1 && (path[i] == '\\' || path[i] == '/');
        if (!separator)
            out.append(path, i, n);
        else if (out.empty() || out.back() != '/')
            out += '/';
        i += n;
    }
    return out;
}

std::string getModuleDirectory() {
    const std::string folder = plat::fs::moduleFolder();
    if (folder.empty()) return {};
    return plat::text::endsWithChar(folder, '/') ? folder : folder + "/";
}

std::string getWindowsDirectory() { return {}; }

bool getSpecialFolder(void* owner, int kind, std::string& path) {
    path.clear();
    plat::FolderKind k = plat::FolderKind::Desktop;
    switch (kind) {
        case kFolderAppData: k = plat::FolderKind::AppData; break;
        case kFolderStartMenu: k = plat::FolderKind::StartMenu; break;
        case kFolderPrograms: k = plat::FolderKind::Programs; break;
        case kFolderPersonal: k = plat::FolderKind::Documents; break;
        case kFolderCommonPrograms: k = plat::FolderKind::CommonPrograms; break;
        // The control panel has no folder, and there is no shared desktop here.
        case kFolderControls:
        case kFolderCommonDesktop: return false;
        default: break;
    }
    std::string p;
    if (!plat::specialFolder(k, p) || p.empty()) return false;
    path = p;
    return true;
}
