#pragma once
// Real games on one machine for network play tests: the port is fixed, so
// each game gets a network namespace of its own, joined by a veth pair, and
// runs with a host name and hosts file of its own. Also the small shell
// helpers those tests use, and the rule for what they lack: a machine without
// root, network namespaces or a tool the tests run skips them, unless the run
// must not skip (QV_NO_SKIP set, as tools/test sets it): then they fail.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// True when QV_NO_SKIP is set to anything but "" or "0".
bool mustNotSkip();
// Skips the test for why, or fails it when the run must not skip. In a test
// body or SetUp; it returns from there.
#define QV_SKIP_OR_FAIL(why)                                              \
    do {                                                                  \
        if (mustNotSkip()) FAIL() << (why) << " (and QV_NO_SKIP is set)"; \
        GTEST_SKIP() << (why);                                            \
    } while (0)

// The command's exit status (-1 when it did not exit).
int shellStatus(const std::string& command);
// The command's standard output, trailing blanks and line ends cut.
std::string shellOutput(const std::string& command);
// Polls done every 50 ms for at most seconds.
bool pollFor(const std::function<bool()>& done, int seconds);
// The first process below root (itself included) named name; 0 when none.
pid_t descendantNamed(pid_t root, const std::string& name);
// The named variables of save slot 1 in a game folder's save file (the
// program's own key), as texts; empty when the slot does not read.
std::map<std::string, std::string> savedSlot1(const std::string& folder,
                                              const std::vector<std::string>& names);
// Writes text variables into save slot 1 of a game folder's save file.
bool seedSlot1(const std::string& folder, const std::map<std::string, std::string>& values);

class NetNamespacePair {
public:
    // Names start with prefix; the process id makes them this run's own.
    explicit NetNamespacePair(const std::string& prefix);
    ~NetNamespacePair();
    NetNamespacePair(const NetNamespacePair&) = delete;
    NetNamespacePair& operator=(const NetNamespacePair&) = delete;

    // Empty when both namespaces and their link are up; else why not (a
    // reason to skip when the machine cannot make them, see canMake).
    std::string make();
    // Empty when every tool (a program on PATH) is there; else which is not.
    static std::string missingTool(const std::vector<std::string>& tools);
    bool canMake() const { return canMake_; }
    // Adds the addresses (dotted, with their prefix length) to side i's link.
    bool addAddresses(int i, const std::vector<std::string>& cidrs, const std::string& batchFile);
    const std::string& name(int i) const { return names_[i]; }
    // The prefix that runs a command in side i.
    std::string exec(int i) const { return "ip netns exec " + names_[i] + " "; }

    // Starts ./quavel in folder inside side i, as host (address its own),
    // with env before it; its exit status goes to folder/status.out. The
    // game's process id, 0 when it did not start.
    pid_t startGame(int i, const std::string& folder, const std::string& host,
                    const std::string& address, const std::string& env);

private:
    std::string names_[2];
    bool made_[2] = {false, false};
    bool canMake_ = true;
};
