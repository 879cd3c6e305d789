#pragma once
// An instance-lock name of this test's own; the lock file it makes goes when
// the test ends (the lock itself leaves its file for the next holder).
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/sys/InstanceLock.h"

class LockName {
public:
    explicit LockName(std::string name) : name_(std::move(name)) {}
    ~LockName() { std::remove(plat::InstanceLock::lockPath(name_).c_str()); }
    LockName(const LockName&) = delete;
    LockName& operator=(const LockName&) = delete;

    const std::string& str() const { return name_; }
    const char* c_str() const { return name_.c_str(); }
    operator const std::string&() const { return name_; }
    operator std::string_view() const { return name_; }

private:
    std::string name_;
};
