#include "platform/sys/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/sys/File.h"
#include "platform/text/Format.h"

namespace plat {

InstanceLock::~InstanceLock() { release(); }

std::string InstanceLock::lockPath(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool own = runtime && runtime[0] == '/';
    const std::string dir = own ? std::string(runtime) : fs::toNative(fs::tempFolder());
    // Letters and digits stay; every other byte (separators, cp932 bytes) is
    // written in hex, so no name can reach outside the folder. In the shared
    // temp folder the user's id keeps each user's instances apart.
    std::string file = own ? "qv-" : format("qv-%u-", static_cast<unsigned>(getuid()));
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            file += static_cast<char>(c);
        else
            file += format("%%%02X", c);
    }
    return dir + "/" + file + ".lock";
}

InstanceLock::Result InstanceLock::tryAcquire(std::string_view name) {
    if (fd_ >= 0) return Busy;
    const std::string path = lockPath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Error;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? Busy : Error;
    }
    // The file stays: removing it would let a late opener lock an orphaned inode.
    fd_ = fd;
    return Acquired;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace plat
