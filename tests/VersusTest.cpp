// Two real games play a versus game against each other on this machine. The
// port is fixed, so each game runs in a network namespace of its own, joined
// to the other's by a veth pair, with a host name and hosts file of its own so
// that it finds its own address in qvs_sock.ini. Both show their windows on a
// display the test starts; the test clicks as the two players would: one
// chooses the other and presses the versus button, the other says yes. Each
// game then exchanges its variables, priority and start data and saves them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"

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

class Versus : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = net_.make(); !why.empty()) {
            if (!net_.canMake()) GTEST_SKIP() << why;
            FAIL() << why;
        }
        for (const char* tool : {"Xvfb", "xdotool"})
            if (shellStatus(std::string("command -v ") + tool + " >/dev/null 2>&1") != 0)
                GTEST_SKIP() << tool << " is not installed";
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(
                net_.addAddresses(i, {std::string(kAddresses[i]) + "/24"}, game_.file("side.ip")));
        // A display of our own, its number chosen by the server.
        const std::string displayFile = game_.file("display");
        const std::string pid =
            shellOutput("Xvfb -displayfd 5 -screen 0 1400x640x24 -nolisten tcp 5>'" + displayFile +
                        "' >/dev/null 2>&1 & echo $!");
        xvfb_ = std::atoi(pid.c_str());
        ASSERT_TRUE(pollFor([&] { return !game_.read("display").empty(); }, 20))
            << "Xvfb did not start";
        display_ = ":" + game_.read("display");
        while (!display_.empty() && display_.back() == '\n') display_.pop_back();
    }

    void TearDown() override {
        for (pid_t p : games_)
            if (p > 0) kill(p, SIGKILL);
        if (xvfb_ > 0) kill(xvfb_, SIGTERM);
        if (!folderB_.empty() && !HasFailure()) fs::remove_all(folderB_);
    }

    std::string x(const std::string& command) {
        // A UTF-8 locale, so that titles compare as the display holds them.
        return shellOutput("LC_ALL=C.UTF-8 DISPLAY=" + display_ + " xdotool " + command +
                           " 2>/dev/null");
    }
    std::string windowOf(pid_t p, const std::string& title) {
        return x("search --all --pid " + std::to_string(p) + " --name '^" + title + "$' | head -1");
    }
    // A picture of the display in the game folder, for a failure's message.
    std::string shot(const std::string& name) {
        const std::string path = game_.file(name);
        shellStatus("DISPLAY=" + display_ + " import -window root '" + path + "' 2>/dev/null");
        return path;
    }
    // Connections up in a namespace: its own one out and the peer's one in.
    int established(int i) {
        return std::atoi(
            shellOutput(net_.exec(i) +
                        "ss -Htn state established '( sport = :1742 or dport = :1742 )'"
                        " | wc -l")
                .c_str());
    }

    GameFolder game_;
    NetNamespacePair net_{"qvt"};
    std::string folderB_;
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
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(seedSlot1(folders[i], {{"$own", kOwn[i]}}));

    for (int i = 0; i < 2; ++i) {
        fs::create_directories(folders[i] + "/rt");
        fs::permissions(folders[i] + "/rt", fs::perms::owner_all);
        games_[i] = net_.startGame(
            i, folders[i], std::string("qvt-") + kNames[i], kAddresses[i],
            "-u QV_BACKEND DISPLAY=" + display_ + " XDG_RUNTIME_DIR='" + folders[i] + "/rt'");
        ASSERT_GT(games_[i], 0) << kNames[i] << " did not start";
    }
    std::string windows[2];
    ASSERT_TRUE(pollFor(
        [&] {
            for (int i = 0; i < 2; ++i) windows[i] = windowOf(games_[i], "versus");
            return !windows[0].empty() && !windows[1].empty();
        },
        30))
        << "the versus windows did not open";
    x("windowmove " + windows[0] + " 0 0");
    x("windowmove " + windows[1] + " 700 0");
    // Each lists the other and has connected to it both ways.
    ASSERT_TRUE(pollFor([&] { return established(0) >= 2 && established(1) >= 2; }, 30));
    // The status reports that carry the game id follow the connects at once.
    usleep(500 * 1000);

    // alpha chooses beta (the only row) and presses the versus button.
    x("mousemove --window " + windows[0] + " 30 53 click 1");
    x("mousemove --window " + windows[0] + " 104 475 click 1");
    std::string question;
    ASSERT_TRUE(pollFor(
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
    ASSERT_TRUE(pollFor(
        [&] {
            for (int i = 0; i < 2; ++i)
                saved[i] = savedSlot1(folders[i], {"$own", "$a", "$mine", "$yours", "$start"});
            return saved[0]["$start"] != "none" && !saved[0]["$start"].empty() &&
                   saved[1]["$start"] != "none" && !saved[1]["$start"].empty();
        },
        30))
        << "alpha: " << game_.read("trace.txt");

    // The games end as the close command ends them.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kill(games_[i], SIGTERM), 0);
        const std::string statusFile = folders[i] + "/status.out";
        ASSERT_TRUE(
            pollFor([&] { return shellOutput("cat '" + statusFile + "' 2>/dev/null") != ""; }, 20));
        games_[i] = 0;
        EXPECT_EQ(shellOutput("cat '" + statusFile + "'"), "0") << kNames[i];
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
