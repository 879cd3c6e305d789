#include "platform/sys/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/sys/AtomicFileWriter.h"
#include "platform/sys/FileFailure.h"
#include "platform/sys/MemoryFolder.h"
#include "platform/text/Cp932.h"

namespace plat::fs {
namespace {

thread_local std::string t_error;

}  // namespace

void noteFailure(const char* what, int err) {
    t_error = std::string(what) + ": " + text::fromUtf8(std::strerror(err));
}

void noteFailureText(std::string text) { t_error = std::move(text); }

namespace {

void failed(const char* what, int err) { noteFailure(what, err); }

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    for (size_t i = 0; i < path.size();) {
        const size_t n = text::charLength(path, i);
        if (n == 1 && isSeparator(path[i])) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.append(path.substr(i, n));
        }
        i += n;
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

namespace {

// A native name is bytes. One that is UTF-8 throughout, of characters cp932
// has, is that text in cp932; any other is taken to be cp932 bytes as they
// stand (a name made where the game's text is the file system's, such as a
// Shift_JIS name copied from the desktop), so every name leads back to its
// file, even one whose bytes are UTF-8 in places.
std::string nameFromNative(std::string_view name) {
    const std::wstring wide = text::utf8ToWide(name);
    const auto invalid = [](wchar_t w) {
        return w >= text::rawByteBase + 0x80 && w <= text::rawByteBase + 0xFF;
    };
    if (std::any_of(wide.begin(), wide.end(), invalid)) return std::string(name);
    // A character cp932 lacks comes out as '?'.
    std::string decoded = text::fromWide(wide);
    if (std::count(decoded.begin(), decoded.end(), '?') != std::count(wide.begin(), wide.end(), L'?'))
        return std::string(name);
    return decoded;
}

bool nativeExists(const std::string& native) {
    struct stat st {};
    return lstat(native.c_str(), &st) == 0;
}

// The entry of folder dir whose name equals name (cp932) without regard to
// case; the first in byte order when several do, so the choice is stable.
bool findNoCase(const std::string& dir, const std::string& name, std::string& found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        const std::string entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (!text::equalsNoCase(nameFromNative(entry), name)) continue;
        if (!any || entry < found) found = entry;
        any = true;
    }
    closedir(d);
    return any;
}

bool statPath(std::string_view path, struct stat& st) {
    return stat(toNative(path).c_str(), &st) == 0;
}

}  // namespace

std::string toNative(std::string_view path) {
    if (std::string key; memory::keyOf(path, key)) return memory::nativeOf(path);
    const bool absolute = !path.empty() && isSeparator(path[0]);
    // The path as spelled, when it is there: one look-up instead of one per part.
    std::string exact = absolute ? "/" : "";
    for (const std::string& part : pathComponents(path)) {
        exact += text::toUtf8(part);
        exact += '/';
    }
    if (exact.size() > 1 && exact.back() == '/') exact.pop_back();
    if (!exact.empty() && nativeExists(exact)) return exact;
    std::string out = absolute ? "/" : "";
    bool resolving = true;
    for (const std::string& part : pathComponents(path)) {
        std::string name = text::toUtf8(part);
        if (resolving && part != "." && part != "..") {
            const std::string exact = out + name;
            std::string other;
            if (!nativeExists(exact)) {
                if (findNoCase(out, part, other)) {
                    name = other;
                } else {
                    resolving = false;  // the rest does not exist yet (a file to be created)
                }
            }
        }
        out += name;
        out += '/';
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string fromNative(std::string_view native) {
    // Name by name: a folder's name may be UTF-8 and a file's in it not.
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t slash = native.find('/', start);
        out += nameFromNative(native.substr(start, slash == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : slash - start));
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

bool exists(std::string_view path) {
    if (std::string key; memory::keyOf(path, key))
        return memory::isFile(key) || memory::isDirectory(key);
    struct stat st {};
    return statPath(path, st);
}

bool isFile(std::string_view path) {
    if (std::string key; memory::keyOf(path, key)) return memory::isFile(key);
    struct stat st {};
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path) {
    if (std::string key; memory::keyOf(path, key)) return memory::isDirectory(key);
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

int64_t fileSize(std::string_view path) {
    if (std::string key; memory::keyOf(path, key)) return memory::fileSize(key);
    struct stat st {};
    if (!statPath(path, st)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool fileIdentity(std::string_view path, uint64_t& device, uint64_t& inode) {
    if (std::string key; memory::keyOf(path, key))
        return (memory::isFile(key) || memory::isDirectory(key)) &&
               memory::identity(key, device, inode);
    struct stat st {};
    if (!statPath(path, st)) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

bool readFile(std::string_view path, std::string& bytes) {
    if (std::string key; memory::keyOf(path, key)) return memory::readFile(key, bytes);
    std::FILE* f = openFile(path, "rb");
    if (!f) return false;
    std::string out;
    // Sized once from the file's length, so a large file is not copied again
    // and again as it grows; a file still growing is read to its end.
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool ok = !std::ferror(f);
    if (!ok) failed("read", errno);
    std::fclose(f);
    if (ok) bytes.swap(out);
    return ok;
}

bool writeFileAtomic(std::string_view path, std::string_view bytes) {
    AtomicFileWriter file(path);
    return file.write(bytes) && file.commit();
}

std::FILE* openFile(std::string_view path, const char* mode) {
    if (path.empty() || !mode) {
        t_error = "no file name";
        return nullptr;
    }
    if (std::string key; memory::keyOf(path, key)) return memory::openFile(key, mode);
    std::FILE* f = std::fopen(toNative(path).c_str(), mode);
    if (!f) failed("open", errno);
    return f;
}

bool copyFileInto(std::FILE* to, std::string_view path, uint64_t size) {
    std::FILE* from = openFile(path, "rb");
    if (!from) return false;
    constexpr size_t kChunk = size_t{1} << 20;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    bool ok = true;
    for (uint64_t left = size; ok && left > 0;) {
        const size_t want = left < kChunk ? static_cast<size_t>(left) : kChunk;
        const size_t got = std::fread(buffer.get(), 1, want, from);
        if (got == 0) {
            if (std::ferror(from))
                failed("read", errno);
            else
                t_error = "the file became shorter while it was read";
            ok = false;
        } else if (std::fwrite(buffer.get(), 1, got, to) != got) {
            failed("write", errno);
            ok = false;
        } else {
            left -= got;
        }
    }
    std::fclose(from);
    return ok;
}

void noteStreamError(const char* what) {
    failed(what ? what : "write", errno ? errno : EIO);
}

std::string lastError() { return t_error; }

bool removeFile(std::string_view path) {
    if (path.empty()) return false;
    if (std::string key; memory::keyOf(path, key)) return memory::removeFile(key);
    if (unlink(toNative(path).c_str()) == 0) return true;
    failed("remove", errno);
    return false;
}

bool renameFile(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return false;
    std::string fromKey, toKey;
    const bool fromMemory = memory::keyOf(from, fromKey), toMemory = memory::keyOf(to, toKey);
    if (fromMemory || toMemory) return fromMemory && toMemory && memory::renameFile(fromKey, toKey);
    if (rename(toNative(from).c_str(), toNative(to).c_str()) == 0) return true;
    failed("replace", errno);
    return false;
}

bool makeDirectory(std::string_view path) {
    if (path.empty()) return false;
    if (std::string key; memory::keyOf(path, key)) return memory::makeDirectory(key);
    const std::string native = toNative(path);
    if (mkdir(native.c_str(), 0755) == 0) return true;
    struct stat st {};
    return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool listDirectory(std::string_view path, std::vector<DirEntry>& entries) {
    if (std::string key; memory::keyOf(path, key)) return memory::listDirectory(key, entries);
    const std::string native = path.empty() ? std::string(".") : toNative(path);
    DIR* d = opendir(native.c_str());
    if (!d) return false;
    std::vector<DirEntry> out;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        DirEntry entry;
        entry.name = fromNative(name);
        struct stat st {};
        const std::string full = native + "/" + name;
        entry.isLink = e->d_type == DT_LNK || (e->d_type == DT_UNKNOWN && lstat(full.c_str(), &st) == 0 &&
                                               S_ISLNK(st.st_mode));
        // Links are followed; a dangling one is listed as a plain entry.
        if (stat(full.c_str(), &st) == 0 || lstat(full.c_str(), &st) == 0) {
            entry.isDirectory = S_ISDIR(st.st_mode);
            entry.size = entry.isDirectory ? 0 : static_cast<int64_t>(st.st_size);
            entry.device = static_cast<uint64_t>(st.st_dev);
            entry.inode = static_cast<uint64_t>(st.st_ino);
        }
        out.push_back(std::move(entry));
    }
    closedir(d);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    entries.swap(out);
    return true;
}

namespace {

// Looked up once: the program's file stays what it was when it started (a
// copy replaced on disk meanwhile would read as "... (deleted)"), and pictures
// and plug-ins ask for the folder each time they load.
const std::string& nativeModulePath() {
    static const std::string path = [] {
        char buf[PATH_MAX + 1];
        const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
        return n <= 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
    }();
    return path;
}

}  // namespace

std::string modulePath() {
    const std::string& exe = nativeModulePath();
    return exe.empty() ? std::string() : fromNative(exe);
}

std::string moduleFolder() {
    static const std::string folder = [] {
        const std::string& exe = nativeModulePath();
        const size_t slash = exe.rfind('/');
        if (slash == std::string::npos) return std::string();
        return fromNative(slash == 0 ? std::string("/") : exe.substr(0, slash));
    }();
    return folder;
}

std::string tempFolder() {
    const char* env = std::getenv("TMPDIR");
    std::string dir = (env && *env) ? env : "/tmp";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return fromNative(dir);
}

std::string makeTempDirectory(std::string_view prefix, std::string_view parent) {
    std::string native = toNative(parent.empty() ? tempFolder() : std::string(parent)) + "/" +
                         text::toUtf8(prefix) + "XXXXXX";
    if (!mkdtemp(native.data())) return {};
    return fromNative(native);
}

namespace {

bool removeNative(const std::string& native, int depth) {
    struct stat st {};
    if (lstat(native.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(native.c_str()) == 0;
    if (depth > 64) return false;
    bool ok = true;
    if (DIR* d = opendir(native.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                ok = removeNative(native + "/" + name, depth + 1) && ok;
        }
        closedir(d);
    }
    return rmdir(native.c_str()) == 0 && ok;
}

}  // namespace

bool makeLink(std::string_view target, std::string_view link) {
    if (std::string key; memory::keyOf(link, key)) return false;  // no links in memory
    if (target.empty() || link.empty()) return false;
    return symlink(toNative(target).c_str(), toNative(link).c_str()) == 0;
}

bool removeTree(std::string_view path) {
    if (std::string key; memory::keyOf(path, key)) return memory::removeTree(key);
    return !path.empty() && removeNative(toNative(path), 0);
}

}  // namespace plat::fs
