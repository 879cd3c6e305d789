// A running game against a hostile peer (qv_hostile_peer): the game, in a
// network namespace of its own (the port is fixed), lists the peer's two
// addresses; the peer breaks streams, floods the listener from many addresses,
// answers and start-answers as a player that is not the target, and, as the
// target, sends variables the game's exchange does not list, then game data
// that names the game's built-in variables and one it does not have, game
// data from the other player, and a block with more items than one stores.
// The peer checks that every status request it makes between the attacks is
// answered at once; the game must write only what a peer may write (its own
// listed or visible variables, from the target) and end normally.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include "support/GameFolder.h"
#include "support/NetNamespaces.h"

namespace {

// The exchange lists $a only; $evil and $own are the game's own. After the
// exchange and the priorities the game sends its start and waits; each time
// game data comes, the network trigger keeps copies of two built-ins, counts
// and saves slot 1.
const char* const kScript =
    "@VAR VarMode=DefStrage,$own=keep\n"
    "@VAR VarMode=DefStrage,$a=none\n"
    "@VAR VarMode=DefStrage,$evil=keep\n"
    "@VAR VarMode=DefStrage,$mine=5\n"
    "@VAR VarMode=DefStrage,$yours=0\n"
    "@VAR VarMode=DefStrage,$start=none\n"
    "@VAR VarMode=DefStrage,$data=none\n"
    "@VAR VarMode=DefStrage,$slot2=none\n"
    "@VAR VarMode=DefStrage,$sel=none\n"
    "@VAR VarMode=DefStrage,$runs=0\n"
    "@FUNC Mode=Def,Name=onNet\n"
    "{\n"
    "@VAR VarMode=Set,$slot2=$LastSaveTime02\n"
    "@VAR VarMode=Set,$sel=$LastSelection\n"
    "@VAR VarMode=Set,$runs=$runs+1\n"
    "@SYS SystemID=SAVE,SystemData1=1\n"
    "}\n"
    "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet\n"
    "@FUNC Mode=Def,Name=onAgreed\n"
    "{\n"
    "@NET Action=VarSync,Varlist=$a\n"
    "@NET Action=Priority,MyVar=$mine,YourVar=$yours\n"
    "@NET Action=DynmSerial,Status=STARTUP,$start=$own\n"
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

class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = net_.make(); !why.empty()) {
            if (!net_.canMake()) QV_SKIP_OR_FAIL(why);
            FAIL() << why;
        }
        ASSERT_TRUE(net_.addAddresses(0, {std::string(kGame) + "/16"}, game_.file("game.ip")));
        std::vector<std::string> peer = {std::string(kTarget) + "/16", std::string(kOther) + "/16"};
        for (int i = 0; i < kFloodAddresses; ++i)
            peer.push_back("10.174.5." + std::to_string(1 + i) + "/16");
        ASSERT_TRUE(net_.addAddresses(1, peer, game_.file("peer.ip")));
    }

    void TearDown() override {
        if (game_pid_ > 0) kill(game_pid_, SIGKILL);
    }

    GameFolder game_;
    NetNamespacePair net_{"qvh"};
    pid_t game_pid_ = 0;
};

TEST_F(HostilePeer, TheGameAnswersThroughoutAndWritesOnlyWhatAPeerMay) {
    game_.write("quavel.ini", "[Definition]\nTrace=trace.txt\nAPName=hostile\n");
    game_.write("qvs_msg.txt", kScript);
    game_.write("qvs_sock.ini", std::string("[User]\nme=") + kGame + "\nhostile=" + kTarget +
                                    "\nother=" + kOther + "\n");
    ASSERT_EQ(game_.run("-gen").status, 0);

    // The peer listens first, so the game's connects find it.
    const std::string peerOut = game_.file("peer.out");
    const std::string peerErr = game_.file("peer.err");
    const std::string peer = shellOutput(
        "(" + net_.exec(1) + "'" QV_HOSTILE_PEER_PATH "' " + kGame + " " + kTarget + " " + kOther +
        " " + kFirstFlood + " " + std::to_string(kFloodAddresses) + " >'" + peerOut + "' 2>'" +
        peerErr + "'; echo $? >'" + peerOut + ".status') >/dev/null 2>&1 & echo $!");
    ASSERT_TRUE(
        pollFor([&] { return game_.read("peer.out").find("listening") != std::string::npos; }, 20))
        << game_.read("peer.err");

    game_pid_ = net_.startGame(0, game_.path(), "qvh-game", kGame,
                               "QV_BACKEND=headless XDG_RUNTIME_DIR='" + game_.path() + "'");
    ASSERT_GT(game_pid_, 0) << "the game did not start";

    ASSERT_TRUE(pollFor([&] { return game_.exists("peer.out.status"); }, 120))
        << "the hostile peer did not end";
    EXPECT_EQ(shellOutput("cat '" + peerOut + ".status'"), "0") << game_.read("peer.err");
    EXPECT_NE(game_.read("peer.out").find("held out"), std::string::npos) << game_.read("peer.err");

    // The start and the target's game data ran the trigger; the other
    // player's did not.
    std::map<std::string, std::string> saved;
    EXPECT_TRUE(pollFor(
        [&] {
            saved = savedSlot1(game_.path(), {"$own", "$a", "$evil", "$start", "$data", "$slot2",
                                              "$sel", "$runs"});
            return saved["$runs"] == "2";
        },
        10))
        << "the game data did not arrive: " << game_.read("trace.txt");
    EXPECT_EQ(saved["$a"], "from-hostile") << "the listed variable";
    EXPECT_EQ(saved["$start"], "from-hostile") << "the start data";
    EXPECT_EQ(saved["$data"], "from-game-data") << "the target's game data";
    EXPECT_EQ(saved["$own"], "keep");
    EXPECT_EQ(saved["$evil"], "keep");
    EXPECT_EQ(saved["$sel"], "1") << "$LastSelection";
    EXPECT_NE(saved["$slot2"], "forged") << "$LastSaveTime02";
    EXPECT_NE(game_.read("trace.txt").find("net var refused. name=$LastErrNo"), std::string::npos);

    ASSERT_EQ(kill(game_pid_, SIGTERM), 0);
    ASSERT_TRUE(pollFor([&] { return game_.exists("status.out"); }, 20)) << "the game hung";
    game_pid_ = 0;
    EXPECT_EQ(shellOutput("cat '" + game_.file("status.out") + "'"), "0")
        << game_.read("stderr.out");
}

}  // namespace
