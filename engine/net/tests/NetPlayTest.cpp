// The network statement in a running script against an opponent's session
// linked in memory: the agreed game runs the callback, the variables, the
// priorities and the start data go both ways, only the listed variables are
// written, and a click does not move the script past an exchange. Also the
// player-list reply and the form encoding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/QVNetPlay.h"
#include "engine/net/QVNetVars.h"
#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/MemoryNet.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "foundation/QVParamSet.h"

namespace {

constexpr const char* kMe = "10.0.0.1";
constexpr const char* kPeer = "10.0.0.2";

// The network game lives in the callback, whose error label is the way back
// to the player list.
const char* const kScript =
    "@FUNC Mode=Def,Name=onAgreed\n"
    "{\n"
    "@NET Action=VarSync,Varlist=$a:$b\n"
    "@NET Action=Priority,MyVar=$mine,YourVar=$yours\n"
    "@NET Action=DynmSerial,Status=STARTUP,$a=$a\n"
    "対戦中\n"
    "@LABEL LabelID=netErr\n"
    "リストへ\n"
    "}\n"
    "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"
    "おわり\n";

class YesView : public QVNetPlayView {
public:
    std::vector<std::string> asked;
    bool askYesNo(const std::string& text) override {
        asked.push_back(text);
        return true;
    }
    void showMessage(const std::string&) override {}
};

class NetPlayTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
        engine().setWindows(frame->handle(), game->handle(), 0);
        for (auto [name, value] :
             std::vector<std::pair<const char*, const char*>>{{"$a", "mineA"},
                                                              {"$b", "mineB"},
                                                              {"$mine", "5"},
                                                              {"$yours", "0"},
                                                              {"$evil", "keep"}})
            engine().globalScope().define(1, name, value, nullptr, nullptr);
        QVNetPlay& play = engine().netPlay();
        MemoryLinks& links = net.addLinks(kMe, [&play](QVNetEvent& e) {
            if (QVNetSession* s = play.session()) s->handle(e);
        });
        play.setLinks(&links);
        play.attach(&view, frame->handle());
    }
    void TearDown() override {
        engine().netPlay().attach(nullptr, 0);
        engine().netPlay().setLinks(nullptr);
        ScriptScreenTest::TearDown();
    }
    std::string var(const char* name) {
        const QVVarEntry* e = engine().globalScope().find(name);
        return e ? e->valueText() : "<none>";
    }
    // What the frame does on (104, 1), then the opponent opens its list.
    void openBothSides() {
        QVNetPlay& play = engine().netPlay();
        ASSERT_TRUE(play.open());
        play.session()->addPlayers({{"peer", kPeer}}, kMe);
        peer.session.setPlayers({{"host", kMe}}, kPeer);
        ASSERT_TRUE(peer.session.connectAll());
        ASSERT_TRUE(net.run());
    }

    MemoryNet net;
    MemoryGame& peer = net.add(kPeer, "");
    YesView view;
};

TEST_F(NetPlayTest, AFullGameExchangesVariablesPrioritiesAndStartData) {
    ASSERT_TRUE(run(kScript));
    EXPECT_EQ(engine().currentType(), QVStatementType::kNetwork);
    openBothSides();
    ASSERT_EQ(peer.session.players().size(), 1u);
    // The engine's game id (empty in this fixture) matches the peer's.
    peer.session.pressVersus(0);
    ASSERT_TRUE(net.run());
    ASSERT_EQ(view.asked.size(), 1u);
    QVNetSession& mine = *engine().netPlay().session();
    // The callback runs the exchange, which sent our variables and waits.
    EXPECT_EQ(mine.status(), QVNetSession::kVarSync);
    ASSERT_EQ(peer.links.sent.empty(), false);

    // The opponent's variables: a listed one, an unlisted one, and a value
    // that looks like a reference to one of ours.
    peer.session.send(varSync({{"$a", "fromPeer"}, {"$evil", "hacked"}, {"$b", "$mine"}}),
                      QVNetSession::kToTarget);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(var("$a"), "fromPeer");
    EXPECT_EQ(var("$b"), "$mine");
    EXPECT_EQ(var("$evil"), "keep");
    ASSERT_FALSE(peer.site.events.empty());
    const QVNetMessage& ours = *peer.site.events.back().copy;
    EXPECT_EQ(ours.code(), QVNetMessage::kVarSync);
    EXPECT_EQ(ours.textOf(QVNetMessage::kSyncName), "$a");
    EXPECT_EQ(ours.textOf(QVNetMessage::kSyncValue), "mineA");
    EXPECT_EQ(mine.status(), QVNetSession::kPrioritySync);
    EXPECT_EQ(mine.myPriority(), 5);

    peer.session.send(priority(3), QVNetSession::kToTarget);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(var("$yours"), "3");
    // The start went out (held as the higher side) and the run reached the message.
    EXPECT_EQ(mine.status(), QVNetSession::kStartup);
    EXPECT_EQ(shownText(), "対戦中");

    QVVarTable theirs(nullptr, nullptr);
    theirs.define(1, "$t", "peerStart", nullptr, nullptr);
    auto blob = packNetVars(theirs, {{"$t", "$got"}});
    auto start = QVNetMessage::make(QVNetMessage::kGameStart, nullptr, nullptr);
    start->setBinary(*blob);
    peer.session.send(std::move(start), QVNetSession::kToTarget);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(mine.status(), QVNetSession::kAtGame);
    EXPECT_EQ(peer.session.status(), QVNetSession::kAtGame);
    // The opponent got our start data: our $a as it stood.
    ASSERT_FALSE(peer.site.data.empty());
    EXPECT_EQ(peer.site.data.back().code, QVNetMessage::kGameStartAnswer);
    QVDataBlob got;
    got.data = reinterpret_cast<uint8_t*>(peer.site.data.back().bytes.data());
    got.size = static_cast<uint32_t>(peer.site.data.back().bytes.size());
    QVVarTable receiver(nullptr, nullptr);
    receiver.define(1, "$a", "", nullptr, nullptr);
    QVParamSet* set = nullptr;
    unpackNetVars(receiver, 22, &got, set);
    delete set;
    EXPECT_EQ(receiver.find("$a")->valueText(), "fromPeer");
}

TEST_F(NetPlayTest, TheOpponentLeavingSendsTheRunToTheCallbacksErrorLabel) {
    ASSERT_TRUE(run(kScript));
    openBothSides();
    peer.session.pressVersus(0);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(engine().netErrorLabel(), "netErr");
    ASSERT_EQ(engine().netPlay().session()->status(), QVNetSession::kVarSync);
    // The opponent goes back to its list: its report makes ours return too.
    peer.session.setStatus(QVNetSession::kPlayerList);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(shownText(), "リストへ");
}

TEST_F(NetPlayTest, AClickDoesNotMoveTheScriptPastAWaitingExchange) {
    ASSERT_TRUE(run(kScript));
    ASSERT_EQ(engine().currentType(), QVStatementType::kNetwork);
    QVStatement* waiting = engine().currentStatement();
    clickOn();
    EXPECT_EQ(engine().currentStatement(), waiting);
}

TEST_F(NetPlayTest, AnExchangeThatCannotBeSentWithoutCallbackStaysPut) {
    ASSERT_TRUE(run("@NET Action=VarSync,Varlist=$a\nあと\n"));
    // Nothing is open: nothing is sent, and the statement waits.
    EXPECT_EQ(engine().currentType(), QVStatementType::kNetwork);
    EXPECT_FALSE(engine().netPlay().isOpen());
}

TEST(NetPlayListTest, PlayerListReplyGivesCheckedAddressesOnly) {
    const std::string reply =
        "<html>\n<body>\n"
        "alice,10.1.2.3\n"
        "10.4.5.6\n"
        "bob, 192.168.0.7 \n"
        "local,127.0.0.1\n"
        "zero,0.0.0.0\n"
        "multi,224.0.0.1\n"
        "name,host.example\n"
        "octal,010.1.1.1\n"
        "short,10.1.1\n"
        "</body>\n</html>\n";
    const auto players = QVNetPlay::parsePlayerList(reply);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"alice", "10.1.2.3"}, {"10.4.5.6", "10.4.5.6"}, {"bob", "192.168.0.7"}};
    EXPECT_EQ(players, want);
    for (const char* bad :
         {"no body here\nalice,10.1.2.3\nx\n", "<body>\nalice,10.1.2.3\n", "<body></body>"})
        EXPECT_TRUE(QVNetPlay::parsePlayerList(bad).empty()) << bad;
}

TEST(NetPlayListTest, TheFormIsEncodedByteForByteWithDoubleByteCharactersWhole) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"Mode=1\nGameName=qvs\ngameid=G1", "Mode%3D1%0AGameName%3Dqvs%0Agameid%3DG1"},
        {"a b*-_.@~", "a+b*-_.@%7E"},
        // "ソ" is 0x83 0x5C: its trail byte is a backslash and is escaped with it.
        {"ソA", "%83%5CA"},
        // "ア" is 0x83 0x41: its trail byte is a letter and is escaped too.
        {"ア", "%83%41"},
    };
    for (const Case& c : cases) EXPECT_EQ(QVNetPlay::urlEncode(c.in), c.out) << c.in;
}

}  // namespace
