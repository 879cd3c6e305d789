#include "platform/sys/MemoryFiles.h"

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/sys/MemoryFolder.h"
#include "platform/text/Cp932.h"

namespace plat::fs {
namespace memory {
namespace {

struct Entry {
    std::string name;  // the key as the file was first written
    std::shared_ptr<std::string> bytes;
};

struct Store {
    std::mutex mutex;
    std::vector<std::string> folder;
    std::string given;       // the folder as set
    std::string folderPath;  // "/" and the folder's components joined with "/"
    std::map<std::string, Entry> files;    // by folded key
    std::map<std::string, std::string> folders;  // folded key -> key as made
};

// Never destroyed: a stream may still be open when statics go.
Store& store() {
    static Store* s = new Store;
    return *s;
}

std::atomic<bool> g_active{false};

std::string fold(const std::string& key) {
    return text::toLowerAscii(key);
}

std::string join(const std::vector<std::string>& parts, size_t from) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '/';
        out += parts[i];
    }
    return out;
}

// "." and ".." resolved; ".." at the top stays at the top, as "/.." is "/".
std::vector<std::string> resolved(std::string_view path) {
    std::vector<std::string> parts;
    for (std::string& part : pathComponents(path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The folded keys below key start with this.
std::string childPrefix(const std::string& folded) {
    return folded.empty() ? std::string() : folded + "/";
}

bool isFolder(const Store& s, const std::string& folded) {
    return folded.empty() || s.folders.count(folded) != 0;
}

// A file or folder can be made only in a folder that exists, as on disk.
bool parentExists(const Store& s, const std::string& folded) {
    const size_t slash = folded.rfind('/');
    return isFolder(s, slash == std::string::npos ? std::string() : folded.substr(0, slash));
}

template <class Map>
auto below(Map& map, const std::string& prefix) {
    auto first = map.lower_bound(prefix), last = first;
    while (last != map.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last;
    return std::pair{first, last};
}

// A stream over a file's bytes; it keeps them when the file is replaced.
// A folder opened for reading opens, as on disk, and fails to read.
struct Stream {
    std::shared_ptr<std::string> bytes;
    size_t position = 0;
    bool append = false;
    bool folder = false;
};

ssize_t streamRead(void* cookie, char* buffer, size_t size) {
    auto* s = static_cast<Stream*>(cookie);
    if (s->folder) {
        errno = EISDIR;
        return -1;
    }
    if (s->position >= s->bytes->size()) return 0;
    const size_t n = std::min(size, s->bytes->size() - s->position);
    std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += n;
    return static_cast<ssize_t>(n);
}

ssize_t streamWrite(void* cookie, const char* buffer, size_t size) {
    auto* s = static_cast<Stream*>(cookie);
    std::string& bytes = *s->bytes;
    if (s->append) s->position = bytes.size();
    if (bytes.size() < s->position + size) bytes.resize(s->position + size);
    std::memcpy(bytes.data() + s->position, buffer, size);
    s->position += size;
    return static_cast<ssize_t>(size);
}

int streamSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<Stream*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(s->position)
                         : whence == SEEK_END ? static_cast<off64_t>(s->bytes->size())
                                              : -1;
    if (base < 0 || (*offset < 0 && -*offset > base)) {
        errno = EINVAL;
        return -1;
    }
    s->position = static_cast<size_t>(base + *offset);
    *offset = static_cast<off64_t>(s->position);
    return 0;
}

int streamClose(void* cookie) {
    delete static_cast<Stream*>(cookie);
    return 0;
}

// A path spelled the plain way ("/" separators only, single, no "." or ".."
// and no name that begins with "."), which is most paths, is placed without
// splitting it; one "/" at its end (a folder named as a folder, as the game
// folder mostly is) is left out first. A "\\" may be a trail byte, so a path
// with one and a double-byte character takes the long way, and so does any
// other.
enum class Place { Inside, Outside, Unsure };

// A path without a byte of a double-byte character has no trail byte: its
// "\\" are separators, spelled "/" in spare (a game's names mostly are, and
// its folders are joined with "\\"); path otherwise.
std::string_view withSlashes(std::string_view path, std::string& spare) {
    if (path.find('\\') == std::string_view::npos) return path;
    for (const char c : path)
        if (static_cast<unsigned char>(c) >= 0x80) return path;
    spare.assign(path);
    std::replace(spare.begin(), spare.end(), '\\', '/');
    return spare;
}

bool isPlain(std::string_view& path) {
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path.find('\\') == std::string_view::npos && path.find("//") == std::string_view::npos &&
           path.find("/.") == std::string_view::npos && path.back() != '/';
}

Place placePlain(const Store& s, std::string_view given, std::string& key) {
    std::string spare;
    std::string_view path = withSlashes(given, spare);
    if (!isPlain(path)) return Place::Unsure;
    const size_t n = s.folderPath.size();
    // Paths are mostly made from the folder as it was given: bytes first.
    if (path.size() < n || (path.compare(0, n, s.folderPath) != 0 &&
                            !text::equalsNoCase(path.substr(0, n), s.folderPath)))
        return Place::Outside;
    if (path.size() == n) {
        key.clear();
        return Place::Inside;
    }
    if (path[n] != '/') return Place::Outside;
    key = path.substr(n + 1);
    return Place::Inside;
}

}  // namespace

bool keyOf(std::string_view path, std::string& key) {
    if (!g_active.load(std::memory_order_relaxed)) return false;
    if (path.empty() || !isSeparator(path[0])) return false;
    Store& s = store();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.folder.empty()) return false;
        const Place place = placePlain(s, path, key);
        if (place != Place::Unsure) return place == Place::Inside;
    }
    const std::vector<std::string> parts = resolved(path);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.folder.empty() || parts.size() < s.folder.size()) return false;
    for (size_t i = 0; i < s.folder.size(); ++i)
        if (!text::equalsNoCase(parts[i], s.folder[i])) return false;
    key = join(parts, s.folder.size());
    return true;
}

std::string nativeOf(std::string_view path) {
    std::string spare;
    std::string_view plain = withSlashes(path, spare);
    return text::toUtf8(isPlain(plain) ? std::string(plain) : "/" + join(resolved(path), 0));
}

bool isFile(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.files.count(fold(key)) != 0;
}

bool isDirectory(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return isFolder(s, fold(key));
}

bool makeDirectory(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string folded = fold(key);
    if (isFolder(s, folded)) return true;
    if (s.files.count(folded) || !parentExists(s, folded)) return false;
    s.folders.emplace(folded, key);
    return true;
}

int64_t fileSize(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.files.find(fold(key));
    return it == s.files.end() ? -1 : static_cast<int64_t>(it->second.bytes->size());
}

bool identity(const std::string& key, uint64_t& device, uint64_t& inode) {
    // A device number no disk has; the inode tells files and folders apart.
    device = ~uint64_t{0};
    inode = std::hash<std::string>{}(fold(key));
    return true;
}

bool readFile(const std::string& key, std::string& bytes) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.files.find(fold(key));
    if (it == s.files.end()) return false;
    bytes = *it->second.bytes;
    return true;
}

namespace {

// The file of key with new bytes, keeping the name it was first written with;
// null when key names a folder or its folder does not exist.
std::shared_ptr<std::string> replace(Store& s, const std::string& key, std::string_view bytes) {
    const std::string folded = fold(key);
    if (isFolder(s, folded) || !parentExists(s, folded)) return nullptr;
    Entry& entry = s.files[folded];
    if (entry.name.empty()) entry.name = key;
    entry.bytes = std::make_shared<std::string>(bytes);
    return entry.bytes;
}

}  // namespace

bool writeFile(const std::string& key, std::string_view bytes) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return replace(s, key, bytes) != nullptr;
}

std::FILE* openFile(const std::string& key, const char* mode) {
    const bool reads = mode[0] == 'r', writes = mode[0] == 'w', appends = mode[0] == 'a';
    const bool update = std::strchr(mode, '+') != nullptr;
    if (!reads && !writes && !appends) {
        errno = EINVAL;
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    {
        Store& s = store();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.files.find(fold(key));
        if (writes || (appends && it == s.files.end())) {
            stream->bytes = replace(s, key, {});
            if (!stream->bytes) {
                errno = isFolder(s, fold(key)) ? EISDIR : ENOENT;
                return nullptr;
            }
        } else if (it == s.files.end()) {
            if (!reads || update || !isFolder(s, fold(key))) {
                errno = isFolder(s, fold(key)) ? EISDIR : ENOENT;
                return nullptr;
            }
            stream->bytes = std::make_shared<std::string>();
            stream->folder = true;
        } else {
            stream->bytes = it->second.bytes;
        }
    }
    stream->append = appends;
    cookie_io_functions_t io{};
    if (reads || update) io.read = streamRead;
    if (!reads || update) io.write = streamWrite;
    io.seek = streamSeek;
    io.close = streamClose;
    std::FILE* f = fopencookie(stream.get(), mode, io);
    if (f) stream.release();
    return f;
}

bool removeFile(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.files.erase(fold(key)) != 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.files.find(fold(from));
    if (it == s.files.end()) return false;
    const std::shared_ptr<std::string> bytes = it->second.bytes;
    const std::string folded = fold(to);
    if (isFolder(s, folded) || !parentExists(s, folded)) return false;
    s.files.erase(it);
    Entry& entry = s.files[folded];
    if (entry.name.empty()) entry.name = to;
    entry.bytes = bytes;
    return true;
}

bool listDirectory(const std::string& key, std::vector<DirEntry>& entries) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string folded = fold(key);
    if (!isFolder(s, folded)) return false;
    const std::string prefix = childPrefix(folded);
    std::vector<DirEntry> out;
    auto add = [&](const std::string& child, const std::string& name, const std::string* bytes) {
        if (child.find('/', prefix.size()) != std::string::npos) return;  // deeper down
        DirEntry entry;
        entry.name = name.substr(name.size() - (child.size() - prefix.size()));
        entry.isDirectory = bytes == nullptr;
        entry.size = bytes ? static_cast<int64_t>(bytes->size()) : 0;
        identity(child, entry.device, entry.inode);
        out.push_back(std::move(entry));
    };
    for (auto [it, end] = below(s.files, prefix); it != end; ++it)
        add(it->first, it->second.name, it->second.bytes.get());
    for (auto [it, end] = below(s.folders, prefix); it != end; ++it)
        add(it->first, it->second, nullptr);
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    entries.swap(out);
    return true;
}

bool removeTree(const std::string& key) {
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    const std::string folded = fold(key);
    if (s.files.erase(folded)) return true;
    if (!isFolder(s, folded)) return false;
    const std::string prefix = childPrefix(folded);
    auto files = below(s.files, prefix);
    s.files.erase(files.first, files.second);
    auto folders = below(s.folders, prefix);
    s.folders.erase(folders.first, folders.second);
    s.folders.erase(folded);
    return true;
}

}  // namespace memory

void setMemoryFolder(std::string_view folder) {
    memory::Store& s = memory::store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.files.clear();
    s.folders.clear();
    // A fuzz target sets the same folder again for every input.
    if (folder == s.given) return;
    s.given = folder;
    s.folder = memory::resolved(folder);
    s.folderPath = "/" + memory::join(s.folder, 0);
    memory::g_active.store(!s.folder.empty(), std::memory_order_relaxed);
}

}  // namespace plat::fs
