// Two real games play a versus game against each other on this machine. The
// port is fixed, so each game runs in a network namespace of its own, joined
// to the other's by a veth pair, with a host name and hosts file of its own.
// qvs_sock.ini lists each game at the address of its own link, while its host
// name resolves to a second address of that link: each must know its entry
// by its interfaces and list only the other. Both show their windows on a
// display the test starts; the test clicks as the two players would: one
// chooses the other and presses the versus button, the other says yes. Each
// game then exchanges its variables and priority, waits at a page, and, in
// the order the test clicks the two pages, sends its start data; both save
// what they received.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"

namespace fs = std::filesystem;

namespace {

// Both games run this script. Each has its own $own in save slot 1 (the test
// puts it there); the network game sends $a (set to $own), exchanges the
// priority (equal on both sides, so the tie is broken: the side that accepted,
// beta, is the higher), waits for a click and sends $own as the start data
// $start. The network trigger saves slot 1 when the opponent's start data has
// arrived. Clicks after the start only turn the last page again.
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
    "ready\n"
    "@NET Action=DynmSerial,Status=STARTUP,$start=$own\n"
    "@LABEL LabelID=playing\n"
    "playing\n"
    "@JUMP JumpID=playing\n"
    "@LABEL LabelID=netErr\n"
    "back to the list\n"
    "}\n"
    "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"
    "the end\n";

const char* const kNames[2] = {"alpha", "beta"};
// The addresses qvs_sock.ini lists (the first of each link, from which the
// game's connects come), and those the host names resolve to.
const char* const kAddresses[2] = {"10.174.2.1", "10.174.2.2"};
const char* const kHostAddresses[2] = {"10.174.2.11", "10.174.2.12"};
const char* const kOwn[2] = {"from-alpha", "from-beta"};

// Which side turns its page (and so sends its start) first: alpha, the lower
// side, whose start then reaches beta before beta's own; or beta.
struct Order {
    const char* name;
    int first;
};

void PrintTo(const Order& o, std::ostream* os) {
    *os << o.name;
}

class Versus : public ::testing::TestWithParam<Order> {
protected:
    void SetUp() override {
        if (const std::string why = net_.make(); !why.empty()) {
            if (!net_.canMake()) QV_SKIP_OR_FAIL(why);
            FAIL() << why;
        }
        if (const std::string why = NetNamespacePair::missingTool({"Xvfb", "xdotool"});
            !why.empty())
            QV_SKIP_OR_FAIL(why);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(net_.addAddresses(
                i, {std::string(kAddresses[i]) + "/24", std::string(kHostAddresses[i]) + "/24"},
                game_.file("side.ip")));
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

TEST_P(Versus, TwoGamesFindEachOtherAgreeAndSaveWhatTheyExchanged) {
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
            i, folders[i], std::string("qvt-") + kNames[i], kHostAddresses[i],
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

    // Both wait at their page before the start; the first to turn it sends
    // its start first, then the other.
    auto traceOf = [&](int i) { return shellOutput("cat '" + folders[i] + "/trace.txt'"); };
    ASSERT_TRUE(pollFor(
        [&] {
            return traceOf(0).find("status=priorityset") != std::string::npos &&
                   traceOf(1).find("status=priorityset") != std::string::npos;
        },
        30))
        << "the priorities were not set; the display is in " << shot("priority.png");
    for (int i : {GetParam().first, 1 - GetParam().first}) {
        // A click that only ends the page's reveal is followed by another.
        ASSERT_TRUE(pollFor(
            [&] {
                x("mousemove --window " + windows[i] + " 320 240 click 1");
                return traceOf(i).find("status=gamestartup") != std::string::npos;
            },
            30))
            << kNames[i] << " did not start; the display is in " << shot("start.png");
    }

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
    // Neither game listed itself: the only connections on the port are the
    // two between them (with its own row a game would connect to itself).
    for (int i = 0; i < 2; ++i) EXPECT_EQ(established(i), 2) << kNames[i];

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

INSTANTIATE_TEST_SUITE_P(StartOrders, Versus,
                         ::testing::Values(Order{"LowerStartsFirst", 0},
                                           Order{"HigherStartsFirst", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
