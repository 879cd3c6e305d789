#pragma once
// Admits one instance of the program per name: the guard that acquires the
// name first holds it until destroyed; every other guard of that name, in any
// process, is told another instance is running.
#include <memory>
#include <string>

namespace plat {
class InstanceLock;
}

class QVMutexGuard {
public:
    explicit QVMutexGuard(const char* name);
    virtual ~QVMutexGuard();
    QVMutexGuard(const QVMutexGuard&) = delete;
    QVMutexGuard& operator=(const QVMutexGuard&) = delete;

    // 1: this guard now holds the name; 0: another instance holds it (or this
    // guard already did); -1: the lock could not be made.
    int acquire();

private:
    std::string name_;
    std::unique_ptr<plat::InstanceLock> lock_;
    bool held_ = false;
};
