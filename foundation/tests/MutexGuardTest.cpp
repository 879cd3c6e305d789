#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/QVMutexGuard.h"
#include "platform/tests/support/LockName.h"
#include "platform/sys/File.h"
#include "platform/sys/Thread.h"
#include "platform/text/Format.h"

namespace {

// Started again by the test as a second process: tries the guard named in the
// environment and exits with acquire() + 10, before any test runs.
const bool kChild = [] {
    const char* name = std::getenv("QV_GUARD_CHILD");
    if (!name) return false;
    QVMutexGuard guard(name);
    std::_Exit(guard.acquire() + 10);
}();

// acquire() of a guard of name in another process, or -100 when that process
// did not end normally.
int acquireInChild(const std::string& name) {
    const std::string exe = plat::fs::moduleFolder() + "/foundation_MutexGuardTest";
    const std::string command = plat::format("QV_GUARD_CHILD='%s' '%s'", name.c_str(), exe.c_str());
    const int status = std::system(command.c_str());
    // The wait status of the shell: exited normally when the low 7 bits are 0.
    if (status == -1 || (status & 0x7F) != 0) return -100;
    return ((status >> 8) & 0xFF) - 10;
}

// Test programs run side by side, so the name carries this process's (main thread's) id.
std::string uniqueName(const char* test) {
    return plat::format("qvtest-guard-%s-%u", test, plat::currentThreadId());
}

}  // namespace

TEST(MutexGuard, SecondProcessIsToldAnotherInstanceRuns) {
    ASSERT_FALSE(kChild);
    const LockName name(uniqueName("two"));
    {
        QVMutexGuard first(name.c_str());
        EXPECT_EQ(first.acquire(), 1);
        EXPECT_EQ(acquireInChild(name), 0);
        EXPECT_EQ(first.acquire(), 0);  // already held
        EXPECT_EQ(acquireInChild(name), 0);
    }
    // Once the first guard is gone, the name is free again.
    EXPECT_EQ(acquireInChild(name), 1);
}

TEST(MutexGuard, SameNameInOneProcess) {
    const LockName name(uniqueName("one"));
    const LockName otherName(name.str() + "x");
    QVMutexGuard a(name.c_str()), b(name.c_str()), other(otherName.c_str());
    EXPECT_EQ(a.acquire(), 1);
    EXPECT_EQ(b.acquire(), 0);
    EXPECT_EQ(other.acquire(), 1);
}
