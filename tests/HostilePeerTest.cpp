// A running game against a hostile peer (qv_hostile_peer): the game, in a
// network namespace of its own (the port is fixed), lists the peer's two
// addresses; the peer breaks streams, floods the listener from many addresses,
// answers and start-answers as a player that is not the target, and, as the
// target, sends variables the game's exchange does not list. The peer checks
// that every status request it makes between the attacks is answered within
// 100 ms; the game must save only the listed variable and end normally.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "engine/run/QVGameDefinition.h"
#include "engine/save/QVSaveFile.h"
#include "engine/vars/QVVarEntry.h"
#include "support/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// The exchange lists $a only; $evil and $own are the game's own. After the
// exchange the game saves slot 1 and waits.
const char* const kScript =
    "@VAR VarMode=DefStrage,$own=keep\n"
    "@VAR VarMode=DefStrage,$a=none\n"
    "@VAR VarMode=DefStrage,$evil=keep\n"
    "@FUNC Mode=Def,Name=onAgreed\n"
    "{\n"
    "@NET Action=VarSync,Varlist=$a\n"
    "@SYS SystemID=SAVE,SystemData1=1\n"
    "exchanged\n"
    "@LABEL LabelID=netErr\n"
    "back to the list\n"
    "}\n"
    "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"
    "the end\n";

constexpr const char* kGame = "10.174.4.1";
constexpr const char* kTarget = "10.174.4.2";
constexpr const char* kOther = "10.174.4.3";
// The flood comes from 10.174.5.1 and the next addresses: more of them than
// the listener has slots for at its share per address.
constexpr const char* kFirstFlood = "10.174.5.1";
constexpr int kFloodAddresses = 160;

int sh(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Polls done every 50 ms for at most seconds.
bool waitFor(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done()) return true;
        usleep(50 * 1000);
    }
    return done();
}

std::map<std::string, std::string> slot1(const std::string& folder) {
    std::map<std::string, QVVarEntry> entries;
    for (const char* name : {"$own", "$a", "$evil"}) entries[name];
    QVSaveFile::VarMap map;
    for (auto& [name, entry] : entries) map[name] = &entry;
    QVSlotTime time;
    QVSlotInfo info;
    QVSaveFile file(folder + "/qvs_usr.dat", QVSaveFile::buildKey(QVGameDefinition()));
    std::map<std::string, std::string> out;
    if (!file.saveLoadSlot(false, 1, time, info, map)) return out;
    for (auto& [name, entry] : entries) out[name] = entry.valueText();
    return out;
}

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        for (const char* tool : {"ip", "unshare"})
            if (sh(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
                GTEST_SKIP() << tool << " is not installed";
        const std::string id = std::to_string(getpid());
        ns_[0] = "qvh" + id + "g";
        ns_[1] = "qvh" + id + "p";
        if (sh("ip netns add " + ns_[0] + " 2>/dev/null") != 0)
            GTEST_SKIP() << "this machine cannot make network namespaces";
        made_[0] = true;
        made_[1] = sh("ip netns add " + ns_[1]) == 0;
        ASSERT_TRUE(made_[1]);
        ASSERT_EQ(sh("ip link add " + ns_[0] + " type veth peer name " + ns_[1]), 0);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(sh("ip link set " + ns_[i] + " netns " + ns_[i]), 0);
        // The peer's addresses, in one batch.
        std::string batch = "addr add " + std::string(kGame) + "/16 dev " + ns_[0] + "\n";
        std::ofstream(game_.file("peer.ip")) << [&] {
            std::string b = "addr add " + std::string(kTarget) + "/16 dev " + ns_[1] + "\n" +
                            "addr add " + kOther + "/16 dev " + ns_[1] + "\n";
            for (int i = 0; i < kFloodAddresses; ++i)
                b += "addr add 10.174.5." + std::to_string(1 + i) + "/16 dev " + ns_[1] + "\n";
            return b;
        }();
        std::ofstream(game_.file("game.ip")) << batch;
        ASSERT_EQ(sh("ip -n " + ns_[0] + " -batch '" + game_.file("game.ip") + "'"), 0);
        ASSERT_EQ(sh("ip -n " + ns_[1] + " -batch '" + game_.file("peer.ip") + "'"), 0);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(sh("ip -n " + ns_[i] + " link set lo up && ip -n " + ns_[i] + " link set " +
                         ns_[i] + " up"),
                      0);
    }

    void TearDown() override {
        if (game_pid_ > 0) kill(game_pid_, SIGKILL);
        for (int i = 0; i < 2; ++i)
            if (made_[i]) sh("ip netns del " + ns_[i]);
    }

    // The first process below root (itself included) named name; 0 when none.
    pid_t descendantNamed(pid_t root, const std::string& name) {
        if (root <= 0) return 0;
        const std::string proc = "/proc/" + std::to_string(root);
        if (output("cat " + proc + "/comm 2>/dev/null") == name) return root;
        const std::string children = output("cat " + proc + "/task/*/children 2>/dev/null");
        for (size_t at = 0; at < children.size();) {
            if (pid_t found = descendantNamed(std::atoi(children.c_str() + at), name)) return found;
            at = children.find(' ', at);
            if (at == std::string::npos) break;
            ++at;
        }
        return 0;
    }

    GameFolder game_;
    std::string ns_[2];
    bool made_[2] = {false, false};
    pid_t game_pid_ = 0;
};

TEST_F(HostilePeer, TheGameAnswersThroughoutAndWritesOnlyTheListedVariable) {
    game_.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=hostile\n");
    game_.write("qvs_msg.txt", kScript);
    game_.write("qvs_sock.ini", std::string("[User]\nme=") + kGame + "\nhostile=" + kTarget +
                                    "\nother=" + kOther + "\n");
    std::ofstream(game_.file("hosts")) << "127.0.0.1 localhost\n" << kGame << " qvh-game\n";
    ASSERT_EQ(game_.run("-gen").status, 0);

    // The peer listens first, so the game's connects find it.
    const std::string peerOut = game_.file("peer.out");
    const std::string peerErr = game_.file("peer.err");
    const std::string peer = output("(ip netns exec " + ns_[1] + " '" QV_HOSTILE_PEER_PATH "' " +
                                    kGame + " " + kTarget + " " + kOther + " " + kFirstFlood +
                                    " " + std::to_string(kFloodAddresses) + " >'" + peerOut +
                                    "' 2>'" + peerErr + "'; echo $? >'" + peerOut +
                                    ".status') >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(waitFor([&] { return game_.read("peer.out").find("listening") != std::string::npos; },
                        20))
        << game_.read("peer.err");

    const std::string inner = "mount --bind '" + game_.file("hosts") +
                              "' /etc/hosts && hostname qvh-game && QV_BACKEND=headless "
                              "XDG_RUNTIME_DIR='" + game_.path() + "' ./quavel; echo \\$? >status.out";
    const std::string shell = output("cd '" + game_.path() + "' && ip netns exec " + ns_[0] +
                                     " unshare -u -m sh -c \"" + inner +
                                     "\" >stdout.out 2>stderr.out & echo $!");
    ASSERT_TRUE(waitFor(
        [&] {
            game_pid_ = descendantNamed(std::atoi(shell.c_str()), "quavel");
            return game_pid_ > 0;
        },
        20));

    ASSERT_TRUE(waitFor([&] { return game_.exists("peer.out.status"); }, 120))
        << "the hostile peer did not end";
    EXPECT_EQ(output("cat '" + peerOut + ".status'"), "0") << game_.read("peer.err");
    EXPECT_NE(game_.read("peer.out").find("held out"), std::string::npos) << game_.read("peer.err");

    std::map<std::string, std::string> saved;
    EXPECT_TRUE(waitFor(
        [&] {
            saved = slot1(game_.path());
            return saved["$a"] == "from-hostile";
        },
        10))
        << "the listed variable did not arrive";
    EXPECT_EQ(saved["$own"], "keep");
    EXPECT_EQ(saved["$evil"], "keep");

    ASSERT_EQ(kill(game_pid_, SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return game_.exists("status.out"); }, 20)) << "the game hung";
    game_pid_ = 0;
    EXPECT_EQ(output("cat '" + game_.file("status.out") + "'"), "0") << game_.read("stderr.out");
}

}  // namespace
