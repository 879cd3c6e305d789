#include "platform/sys/AtomicFileWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/sys/File.h"
#include "platform/sys/FileFailure.h"
#include "platform/sys/MemoryFolder.h"

namespace plat::fs {
namespace {

constexpr const char kTempInfix[] = ".tmp";
constexpr size_t kTempSuffix = 6;  // mkstemp's "XXXXXX"

// The temporary files of the writes under way: a write's clearing of
// leftovers never takes another's file in the making.
std::mutex g_writes;
std::set<std::string> g_inProgress;

// Temporary files that an earlier write of target left when the program
// was killed in the middle: target + ".tmp" + six letters or digits.
void removeStaleTemporaries(const std::string& target) {
    // A leftover's path is its folder's part of target and its own name, as
    // the temporary files of the writes under way are spelled.
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string stem = target.substr(folder.size()) + kTempInfix;
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != stem.size() + kTempSuffix || name.compare(0, stem.size(), stem) != 0)
            continue;
        const bool ours = std::all_of(name.begin() + static_cast<long>(stem.size()), name.end(),
                                      [](char c) {
                                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                 (c >= '0' && c <= '9');
                                      });
        const std::string path = folder + name;
        if (ours && !g_inProgress.count(path)) stale.push_back(path);
    }
    closedir(d);
    for (const std::string& path : stale) {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
    }
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string_view path) {
    if (memory::keyOf(path, memoryKey_)) {
        inMemory_ = true;
        return;
    }
    target_ = toNative(path);
    if (target_.empty()) {
        noteFailureText("no file name");
        return;
    }
    std::lock_guard<std::mutex> lock(g_writes);
    removeStaleTemporaries(target_);
    temp_ = target_ + kTempInfix + std::string(kTempSuffix, 'X');
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) {
        noteFailure("cannot make a file beside it", errno);
        return;
    }
    g_inProgress.insert(temp_);
    // The new file keeps the old one's permissions.
    struct stat st {};
    fchmod(fd_, stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

void AtomicFileWriter::abandon() {
    inMemory_ = false;
    memoryBytes_.clear();
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    unlink(temp_.c_str());
    std::lock_guard<std::mutex> lock(g_writes);
    g_inProgress.erase(temp_);
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (inMemory_) {
        memoryBytes_.append(bytes);
        return true;
    }
    for (size_t done = 0; fd_ >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        noteFailure("write", n < 0 ? errno : ENOSPC);
        abandon();
    }
    return fd_ >= 0;
}

bool AtomicFileWriter::commit() {
    if (inMemory_) {
        inMemory_ = false;
        return memory::writeFile(memoryKey_, memoryBytes_);
    }
    if (fd_ < 0) return false;
    if (fsync(fd_) != 0) {
        noteFailure("write", errno);
        abandon();
        return false;
    }
    const int fd = fd_;
    const bool closed = close(fd) == 0;
    const int closeErr = errno;
    fd_ = -1;
    bool ok = closed;
    if (!closed) noteFailure("write", closeErr);
    if (ok && rename(temp_.c_str(), target_.c_str()) != 0) {
        noteFailure("replace", errno);
        ok = false;
    }
    if (!ok) unlink(temp_.c_str());
    std::lock_guard<std::mutex> lock(g_writes);
    g_inProgress.erase(temp_);
    return ok;
}

}  // namespace plat::fs
