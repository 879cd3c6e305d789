// Two real games play a versus game against each other on this machine. The
// port is fixed, so each game runs in a network namespace of its own, joined
// to the other's by a veth pair, with a host name and hosts file of its own so
// that it finds its own address in qvs_sock.ini. Both show their windows on a
// display the test starts; the test clicks as the two players would: one
// chooses the other and presses the versus button, the other says yes. Each
// game then exchanges its variables, priority and start data and saves them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// Both games run this script. Each has its own $own in save slot 1 (the test
// puts it there); the network game sends $a (set to $own), exchanges the
// priority (equal on both sides, so the tie is broken) and sends $own as the
// start data $start. The network trigger saves slot 1 when the opponent's
// start data has arrived.
const char* const kScript =
    "@VAR VarMode=DefStrage,$own=none\n"
    "@VAR VarMode=DefStrage,$a=none\n"
    "@VAR VarMode=DefStrage,$mine=5\n"
    "@VAR VarMode=DefStrage,$yours=0\n"
    "@VAR VarMode=DefStrage,$start=none\n"
    "@SYS SystemID=LOAD,SystemData1=1,SystemData2=FIXED\n"
    "@FUNC Mode=Def,Name=onNet\n"
    "{\n"
    "@SYS SystemID=SAVE,SystemData1=1\n"
    "}\n"
    "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet\n"
    "@FUNC Mode=Def,Name=onAgreed\n"
    "{\n"
    "@VAR VarMode=Set,$a=$own\n"
    "@NET Action=VarSync,Varlist=$a\n"
    "@NET Action=Priority,MyVar=$mine,YourVar=$yours\n"
    "@NET Action=DynmSerial,Status=STARTUP,$start=$own\n"
    "playing\n"
    "@LABEL LabelID=netErr\n"
    "back to the list\n"
    "}\n"
    "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"
    "the end\n";

const char* const kNames[2] = {"alpha", "beta"};
const char* const kAddresses[2] = {"10.174.2.1", "10.174.2.2"};
const char* const kOwn[2] = {"from-alpha", "from-beta"};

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

// The first process below root (itself included) whose name is name; 0 when none.
pid_t descendantNamed(pid_t root, const std::string& name) {
    if (root <= 0) return 0;
    const std::string proc = "/proc/" + std::to_string(root);
    if (output("cat " + proc + "/comm 2>/dev/null") == name) return root;
    const std::string children = output("cat " + proc + "/task/*/children 2>/dev/null");
    size_t at = 0;
    while (at < children.size()) {
        const pid_t child = static_cast<pid_t>(std::atoi(children.c_str() + at));
        if (pid_t found = descendantNamed(child, name)) return found;
        at = children.find(' ', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return 0;
}

std::string key() {
    return QVSaveFile::buildKey(QVGameDefinition());
}

// The variables of save slot 1 of a game folder.
std::map<std::string, std::string> slot1(const std::string& folder) {
    std::map<std::string, QVVarEntry> entries;
    for (const char* name : {"$own", "$a", "$mine", "$yours", "$start"}) entries[name];
    QVSaveFile::VarMap map;
    for (auto& [name, entry] : entries) map[name] = &entry;
    QVSlotTime time;
    QVSlotInfo info;
    QVSaveFile file(folder + "/qvs_usr.dat", key());
    std::map<std::string, std::string> out;
    if (!file.saveLoadSlot(false, 1, time, info, map)) return out;
    for (auto& [name, entry] : entries) out[name] = entry.valueText();
    return out;
}

class Versus : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        for (const char* tool : {"ip", "unshare", "Xvfb", "xdotool"})
            if (sh(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
                GTEST_SKIP() << tool << " is not installed";
        const std::string id = std::to_string(getpid());
        for (int i = 0; i < 2; ++i) ns_[i] = "qvt" + id + (i ? "b" : "a");
        if (sh("ip netns add " + ns_[0] + " 2>/dev/null") != 0)
            GTEST_SKIP() << "this machine cannot make network namespaces";
        made_[0] = true;
        made_[1] = sh("ip netns add " + ns_[1]) == 0;
        ASSERT_TRUE(made_[1]);
        ASSERT_EQ(sh("ip link add " + ns_[0] + " type veth peer name " + ns_[1]), 0);
        for (int i = 0; i < 2; ++i) {
            const std::string in = "ip -n " + ns_[i] + " ";
            ASSERT_EQ(sh("ip link set " + ns_[i] + " netns " + ns_[i]), 0);
            ASSERT_EQ(sh(in + "addr add " + kAddresses[i] + "/24 dev " + ns_[i]), 0);
            ASSERT_EQ(sh(in + "link set lo up && " + in + "link set " + ns_[i] + " up"), 0);
        }
        // A display of our own, its number chosen by the server.
        const std::string displayFile = game_.file("display");
        const std::string pid = output("Xvfb -displayfd 5 -screen 0 1400x640x24 -nolisten tcp 5>'" +
                                       displayFile + "' >/dev/null 2>&1 & echo $!");
        xvfb_ = std::atoi(pid.c_str());
        ASSERT_TRUE(waitFor([&] { return !game_.read("display").empty(); }, 20))
            << "Xvfb did not start";
        display_ = ":" + output("cat '" + displayFile + "'");
    }

    void TearDown() override {
        for (pid_t p : games_)
            if (p > 0) kill(p, SIGKILL);
        if (xvfb_ > 0) kill(xvfb_, SIGTERM);
        for (int i = 0; i < 2; ++i)
            if (made_[i]) sh("ip netns del " + ns_[i]);
        if (!folderB_.empty() && !HasFailure()) fs::remove_all(folderB_);
    }

    // Starts the game in folder as player i; answers its process id.
    pid_t start(int i, const std::string& folder) {
        const std::string host = std::string("qvt-") + kNames[i];
        std::ofstream(folder + "/hosts") << "127.0.0.1 localhost\n"
                                         << kAddresses[i] << " " << host << "\n";
        fs::create_directories(folder + "/rt");
        fs::permissions(folder + "/rt", fs::perms::owner_all);
        const std::string inner = "mount --bind '" + folder + "/hosts' /etc/hosts && hostname " +
                                  host + " && env -u QV_BACKEND DISPLAY=" + display_ +
                                  " XDG_RUNTIME_DIR='" + folder + "/rt' ./quavel; echo \\$? >status.out";
        fs::remove(folder + "/status.out");
        // The game is the shell's child or grandchild, as ip runs it.
        const std::string shell = output("cd '" + folder + "' && ip netns exec " + ns_[i] +
                                         " unshare -u -m sh -c \"" + inner +
                                         "\" >stdout.out 2>stderr.out & echo $!");
        pid_t game = 0;
        waitFor(
            [&] {
                game = descendantNamed(std::atoi(shell.c_str()), "quavel");
                return game > 0;
            },
            20);
        return game;
    }

    std::string x(const std::string& command) {
        // A UTF-8 locale, so that titles compare as the display holds them.
        return output("LC_ALL=C.UTF-8 DISPLAY=" + display_ + " xdotool " + command + " 2>/dev/null");
    }
    std::string windowOf(pid_t p, const std::string& title) {
        return x("search --all --pid " + std::to_string(p) + " --name '^" + title + "$' | head -1");
    }
    // A picture of the display in the game folder, for a failure's message.
    std::string shot(const std::string& name) {
        const std::string path = game_.file(name);
        sh("DISPLAY=" + display_ + " import -window root '" + path + "' 2>/dev/null");
        return path;
    }
    // Connections up in a namespace: its own one out and the peer's one in.
    int established(int i) {
        return std::atoi(output("ip netns exec " + ns_[i] +
                                " ss -Htn state established '( sport = :1742 or dport = :1742 )'"
                                " | wc -l")
                             .c_str());
    }

    GameFolder game_;
    std::string folderB_;
    std::string ns_[2];
    bool made_[2] = {false, false};
    pid_t xvfb_ = 0;
    pid_t games_[2] = {0, 0};
    std::string display_;
};

TEST_F(Versus, TwoGamesFindEachOtherAgreeAndSaveWhatTheyExchanged) {
    game_.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=versus\n");
    game_.write("qvs_msg.txt", kScript);
    game_.write("qvs_sock.ini", std::string("[User]\n") + kNames[0] + "=" + kAddresses[0] + "\n" +
                                    kNames[1] + "=" + kAddresses[1] + "\n");
    ASSERT_EQ(game_.run("-gen").status, 0);
    // One generation for both: the game id must be the same on both sides.
    folderB_ = game_.path() + "_beta";
    fs::remove_all(folderB_);
    fs::copy(game_.path(), folderB_, fs::copy_options::recursive);
    const std::string folders[2] = {game_.path(), folderB_};
    for (int i = 0; i < 2; ++i) {
        QVVarEntry own;
        own.type = QVVarEntry::kTypeText;
        own.text = kOwn[i];
        QVSaveFile::VarMap map{{"$own", &own}};
        QVSlotTime time{1, 1};
        QVSlotInfo info;
        info.label = "start";
        ASSERT_TRUE(QVSaveFile(folders[i] + "/qvs_usr.dat", key())
                        .saveLoadSlot(true, 1, time, info, map));
    }

    for (int i = 0; i < 2; ++i) {
        games_[i] = start(i, folders[i]);
        ASSERT_GT(games_[i], 0) << kNames[i] << " did not start";
    }
    std::string windows[2];
    ASSERT_TRUE(waitFor(
        [&] {
            for (int i = 0; i < 2; ++i) windows[i] = windowOf(games_[i], "versus");
            return !windows[0].empty() && !windows[1].empty();
        },
        30))
        << "the versus windows did not open";
    x("windowmove " + windows[0] + " 0 0");
    x("windowmove " + windows[1] + " 700 0");
    // Each lists the other and has connected to it both ways.
    ASSERT_TRUE(waitFor([&] { return established(0) >= 2 && established(1) >= 2; }, 30));
    // The status reports that carry the game id follow the connects at once.
    usleep(500 * 1000);

    // alpha chooses beta (the only row) and presses the versus button.
    x("mousemove --window " + windows[0] + " 30 53 click 1");
    x("mousemove --window " + windows[0] + " 104 475 click 1");
    std::string question;
    ASSERT_TRUE(waitFor(
        [&] {
            // Only beta can be asking, and its box is the one visible window
            // besides the two frames.
            question.clear();
            std::string list = x("search --onlyvisible --name .");
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find('\n', at);
                if (end == std::string::npos) end = list.size();
                const std::string w = list.substr(at, end - at);
                if (!w.empty() && w != windows[0] && w != windows[1]) question = w;
                at = end + 1;
            }
            return !question.empty();
        },
        20))
        << "beta was not asked; the display is in " << shot("asked.png");
    // beta says yes (the left button of the box).
    x("mousemove --window " + question + " 48 48 click 1");

    std::map<std::string, std::string> saved[2];
    ASSERT_TRUE(waitFor(
        [&] {
            for (int i = 0; i < 2; ++i) saved[i] = slot1(folders[i]);
            return saved[0]["$start"] != "none" && !saved[0]["$start"].empty() &&
                   saved[1]["$start"] != "none" && !saved[1]["$start"].empty();
        },
        30))
        << "alpha: " << game_.read("trace.txt");

    // The games end as the close command ends them.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kill(games_[i], SIGTERM), 0);
        const std::string statusFile = folders[i] + "/status.out";
        ASSERT_TRUE(waitFor([&] { return output("cat '" + statusFile + "' 2>/dev/null") != ""; },
                            20));
        games_[i] = 0;
        EXPECT_EQ(output("cat '" + statusFile + "'"), "0") << kNames[i];
    }

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kNames[i]);
        const int other = 1 - i;
        EXPECT_EQ(saved[i]["$own"], kOwn[i]);
        EXPECT_EQ(saved[i]["$a"], kOwn[other]) << "the variable exchange";
        EXPECT_EQ(saved[i]["$start"], kOwn[other]) << "the start data";
        EXPECT_EQ(saved[i]["$yours"], saved[other]["$mine"]) << "the priorities";
    }
    // Equal priorities: the tie is broken, one side ends higher.
    EXPECT_NE(saved[0]["$mine"], saved[1]["$mine"]);
}

}  // namespace
