#pragma once
// A named lock shared by every process of the user: a lock file in the
// runtime folder, held with flock so that two processes racing for it cannot
// both win, and released by the system when the holder ends for any reason.
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

class PLAT_API InstanceLock {
public:
    enum Result { Error = -1, Busy = 0, Acquired = 1 };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of name without waiting. Another holder (in this or any
    // other process) gives Busy.
    Result tryAcquire(std::string_view name);
    void release();
    bool held() const { return fd_ >= 0; }

    // The lock file that stands for name: in $XDG_RUNTIME_DIR (else the temp
    // folder, with the user's id), the name's bytes spelled safely.
    static std::string lockPath(std::string_view name);

private:
    int fd_ = -1;
};

}  // namespace plat
