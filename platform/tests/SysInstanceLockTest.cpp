#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sys/InstanceLock.h"
#include "platform/tests/support/LockName.h"
#include "platform/text/Format.h"

using plat::InstanceLock;

namespace {

std::string uniqueName(const char* what) { return plat::format("qvtest-%s-%d", what, static_cast<int>(getpid())); }

// A child process that tries the lock, reports the result on a pipe and holds
// it until the parent closes the release pipe.
pid_t startChild(const std::string& name, const int report[2], const int release[2]) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // Only the parent may hold the write end of the release pipe, or the
    // children would never see it close.
    close(report[0]);
    close(release[1]);
    const int reportFd = report[1], releaseFd = release[0];
    InstanceLock lock;
    const char r = static_cast<char>(lock.tryAcquire(name));
    if (write(reportFd, &r, 1) != 1) _exit(3);
    close(reportFd);
    char c;
    while (read(releaseFd, &c, 1) > 0) {
    }
    _exit(0);
}

int waitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(SysInstanceLock, SecondHolderInTheSameProcessIsBusy) {
    const LockName name(uniqueName("same"));
    InstanceLock first, second;
    EXPECT_EQ(first.tryAcquire(name), InstanceLock::Acquired);
    EXPECT_EQ(first.tryAcquire(name), InstanceLock::Busy);  // already held by this lock
    EXPECT_EQ(second.tryAcquire(name), InstanceLock::Busy);
    first.release();
    EXPECT_EQ(second.tryAcquire(name), InstanceLock::Acquired);
}

TEST(SysInstanceLock, ExactlyOneOfRacingProcessesWins) {
    const LockName name(uniqueName("race"));
    int report[2], release[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = startChild(name, report, release);
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    close(report[1]);
    close(release[0]);
    std::vector<int> results;
    char r;
    while (results.size() < pids.size() && read(report[0], &r, 1) == 1) results.push_back(r);
    ASSERT_EQ(results.size(), pids.size());
    EXPECT_EQ(std::count(results.begin(), results.end(), InstanceLock::Acquired), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), InstanceLock::Busy), 3);
    // While a child holds it, this process is turned away too.
    InstanceLock mine;
    EXPECT_EQ(mine.tryAcquire(name), InstanceLock::Busy);
    close(release[1]);
    for (pid_t pid : pids) EXPECT_EQ(waitExit(pid), 0);
    close(report[0]);
    // The holder's end frees the lock.
    EXPECT_EQ(mine.tryAcquire(name), InstanceLock::Acquired);
}

TEST(SysInstanceLock, NamesCannotReachOutsideTheFolder) {
    const std::string a = InstanceLock::lockPath("Global\\..\\..\\x");
    const std::string base = a.substr(a.rfind('/') + 1);
    EXPECT_EQ(base.find('/'), std::string::npos);
    EXPECT_EQ(base.find(".."), std::string::npos);
    EXPECT_NE(InstanceLock::lockPath("a/b"), InstanceLock::lockPath("a\\b"));
    EXPECT_NE(InstanceLock::lockPath("ab"), InstanceLock::lockPath("AB"));
}
