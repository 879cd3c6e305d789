#include "foundation/QVMutexGuard.h"

#include "platform/sys/InstanceLock.h"

QVMutexGuard::QVMutexGuard(const char* name) : name_(name ? name : "") {}

QVMutexGuard::~QVMutexGuard() = default;

int QVMutexGuard::acquire() {
    if (held_) return 0;
    if (!lock_) lock_ = std::make_unique<plat::InstanceLock>();
    // One atomic step: whoever takes the lock first is the running instance.
    switch (lock_->tryAcquire(name_)) {
        case plat::InstanceLock::Acquired:
            held_ = true;
            return 1;
        case plat::InstanceLock::Busy:
            return 0;
        default:
            return -1;
    }
}
