// The network statement in a running script against an opponent's session
// linked in memory: the agreed game runs the callback, the variables, the
// priorities and the start data go both ways in every order of the two
// sides' steps, only what a peer may write is written, a send that fails
// goes to the error label, and a click does not move the script past an
// exchange. Also qvs_sock.ini, the player-list reply and the form encoding.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/net/QVNetPlay.h"
#include "engine/net/QVNetVars.h"
#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/NetPlayFixture.h"
#include "foundation/QVParamSet.h"
#include "platform/sys/File.h"

namespace {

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

class NetPlayTest : public NetPlayFixture {
protected:
    void SetUp() override {
        NetPlayFixture::SetUp();
        for (auto [name, value] :
             std::vector<std::pair<const char*, const char*>>{{"$a", "mineA"},
                                                              {"$b", "mineB"},
                                                              {"$mine", "5"},
                                                              {"$yours", "0"},
                                                              {"$evil", "keep"},
                                                              {"$got", "none"},
                                                              {"$gotStatus", "none"},
                                                              {"$runs", "0"}})
            engine().globalScope().define(1, name, value, nullptr, nullptr);
    }
    std::string var(const char* name) {
        const QVVarEntry* e = engine().globalScope().find(name);
        return e ? e->valueText() : "<none>";
    }
    // The peer's start data: its value for this side's $got.
    static std::unique_ptr<QVNetMessage> peerStart(const std::string& value) {
        QVVarTable theirs(nullptr, nullptr);
        theirs.define(1, "$t", value, nullptr, nullptr);
        auto blob = packNetVars(theirs, {{"$t", "$got"}});
        auto start = QVNetMessage::make(QVNetMessage::kGameStart, nullptr, nullptr);
        start->setBinary(*blob);
        return start;
    }
};

TEST_F(NetPlayTest, AFullGameExchangesVariablesPrioritiesAndStartData) {
    ASSERT_TRUE(run(kScript));
    EXPECT_EQ(engine().currentType(), QVStatementType::kNetwork);
    openBothSides();
    ASSERT_EQ(peer.session.players().size(), 1u);
    // The engine's game id (empty in this fixture) matches the peer's.
    agree();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "peerからの対戦要求");
    QVNetSession& mine = session();
    // The callback runs the exchange, which sent our variables and waits.
    EXPECT_EQ(mine.status(), QVNetSession::kVarSync);
    ASSERT_EQ(peer.links.sent.empty(), false);

    // The opponent's variables: a listed one, an unlisted one, and a value
    // that looks like a reference to one of ours.
    peerSends(varSync({{"$a", "fromPeer"}, {"$evil", "hacked"}, {"$b", "$mine"}}));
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

    peerSends(priority(3));
    EXPECT_EQ(var("$yours"), "3");
    // The start went out (held as the higher side) and the run reached the message.
    EXPECT_EQ(mine.status(), QVNetSession::kStartup);
    EXPECT_EQ(shownText(), "対戦中");

    peerSends(peerStart("peerStart"));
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

// The exchange writes what a peer may write of what this side lists: a
// listed built-in, or a listed name the game does not have, stays as it is.
TEST_F(NetPlayTest, TheVariableExchangeWritesOnlyListedVariablesOfTheGame) {
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=onAgreed\n{\n"
            "@NET Action=VarSync,Varlist=$a:$LastErrNo:$nope\n済み\n"
            "@LABEL LabelID=netErr\nリストへ\n}\n"
            "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"));
    openBothSides();
    agree();
    peerSends(
        varSync({{"$a", "fromPeer"}, {"$LastErrNo", "99"}, {"$nope", "x"}, {"$evil", "hacked"}}));
    EXPECT_EQ(shownText(), "済み");
    EXPECT_EQ(var("$a"), "fromPeer");
    EXPECT_EQ(var("$LastErrNo"), "0");
    EXPECT_EQ(var("$nope"), "<none>");
    EXPECT_EQ(var("$evil"), "keep");
    EXPECT_TRUE(trace.contains("net var refused. name=$LastErrNo"));
}

// The script waits at a page between its priority and its start, so that
// the opponent's start may come before or after this side's. Whichever side
// is the higher and whichever starts first, the opponent's start data reaches
// the network trigger once, after the run that sent this side's start.
struct StartOrder {
    const char* name;
    int peerPriority;  // this side's is 5
    bool peerFirst;
    const char* status;  // what the trigger is told
};

void PrintTo(const StartOrder& c, std::ostream* os) {
    *os << c.name;
}

class NetStartOrderTest : public NetPlayTest, public ::testing::WithParamInterface<StartOrder> {};

TEST_P(NetStartOrderTest, StartDataReachesTheScriptInEveryOrderOfTheSteps) {
    const StartOrder& c = GetParam();
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=onNet,Arg00=$st\n"
            "{\n"
            "@VAR VarMode=Set,$gotStatus=$st\n"
            "@VAR VarMode=Set,$runs=$runs+1\n"
            "}\n"
            "@TRIGGER MODE=LINKNETRECV,NAME=net,CALLBACK=onNet\n"
            "@FUNC Mode=Def,Name=onAgreed\n"
            "{\n"
            "@NET Action=VarSync,Varlist=$a\n"
            "@NET Action=Priority,MyVar=$mine,YourVar=$yours\n"
            "順番待ち\n"
            "@NET Action=DynmSerial,Status=STARTUP,$peerSide=$a\n"
            "対戦中\n"
            "@LABEL LabelID=netErr\n"
            "リストへ\n"
            "}\n"
            "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n"));
    openBothSides();
    agree();
    peerSends(varSync({{"$a", "x"}}));
    peerSends(priority(c.peerPriority));
    ASSERT_EQ(session().status(), QVNetSession::kPrioritySet);
    ASSERT_EQ(shownText(), "順番待ち");
    if (c.peerFirst) peerSends(peerStart("fromPeer"));
    clickOn();
    settle();
    EXPECT_EQ(shownText(), "対戦中");
    if (!c.peerFirst) peerSends(peerStart("fromPeer"));

    EXPECT_EQ(session().status(), QVNetSession::kAtGame);
    EXPECT_EQ(peer.session.status(), QVNetSession::kAtGame);
    EXPECT_EQ(var("$gotStatus"), c.status);
    EXPECT_EQ(var("$got"), "fromPeer");
    EXPECT_EQ(var("$runs"), "1");
    EXPECT_FALSE(trace.contains("engine running. trigger refused. name=#NetTrigger"));
    EXPECT_EQ(session().heldCount() + session().handedBack(), 0u);
    EXPECT_EQ(shownText(), "対戦中");
    // The peer heard this side's start data either way.
    ASSERT_FALSE(peer.site.data.empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, NetStartOrderTest,
                         ::testing::Values(StartOrder{"HigherPeerFirst", 3, true, "STARTUP"},
                                           StartOrder{"HigherOwnFirst", 3, false, "STARTUP"},
                                           StartOrder{"LowerPeerFirst", 9, true, "STARTUPACK"},
                                           StartOrder{"LowerOwnFirst", 9, false, "STARTUPACK"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetPlayTest, TheOpponentLeavingSendsTheRunToTheCallbacksErrorLabel) {
    ASSERT_TRUE(run(kScript));
    openBothSides();
    agree();
    EXPECT_EQ(engine().netErrorLabel(), "netErr");
    ASSERT_EQ(session().status(), QVNetSession::kVarSync);
    // The opponent goes back to its list: its report makes ours return too.
    peer.session.setStatus(QVNetSession::kPlayerList);
    settle();
    EXPECT_EQ(shownText(), "リストへ");
}

TEST_F(NetPlayTest, AClickDoesNotMoveTheScriptPastAWaitingExchange) {
    ASSERT_TRUE(run(kScript));
    ASSERT_EQ(engine().currentType(), QVStatementType::kNetwork);
    QVStatement* waiting = engine().currentStatement();
    clickOn();
    EXPECT_EQ(engine().currentStatement(), waiting);
}

// An agreed game whose opponent can no longer be sent to (its connection
// went while the script waited at a page): with a callback the run goes to
// its error label, without one it stays at the exchange.
struct UnsentCase {
    const char* name;
    const char* script;
    const char* shownAfter;
    bool staysAtExchange;
};

void PrintTo(const UnsentCase& c, std::ostream* os) {
    *os << c.name;
}

class NetUnsentTest : public NetPlayTest, public ::testing::WithParamInterface<UnsentCase> {};

TEST_P(NetUnsentTest, AnExchangeThatCannotBeSentGoesToTheErrorLabelOrStaysPut) {
    const UnsentCase& c = GetParam();
    ASSERT_TRUE(run(c.script));
    openBothSides();
    agree();
    ASSERT_EQ(shownText(), "準備");
    ASSERT_EQ(session().target(), 0);
    ASSERT_TRUE(session().players()[0].connected);
    // Nothing reaches the peer any more.
    peer.links.listening = false;
    clickOn();
    EXPECT_TRUE(trace.contains("send failed. no=0,code=13"));
    EXPECT_EQ(shownText(), c.shownAfter);
    EXPECT_EQ(engine().currentType() == QVStatementType::kNetwork, c.staysAtExchange);
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, NetUnsentTest,
    ::testing::Values(
        UnsentCase{"WithCallback",
                   "@FUNC Mode=Def,Name=onAgreed\n{\n準備\n@NET Action=VarSync,Varlist=$a\n"
                   "送った\n@LABEL LabelID=netErr\nリストへ\n}\n"
                   "@NET Action=NetReady,ErrJumpID=netErr,CALLBACK=onAgreed\n",
                   "リストへ", false},
        UnsentCase{"WithoutCallback", "準備\n@NET Action=VarSync,Varlist=$a\n送った\n", "準備",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// qvs_sock.ini: blanks inside an address go, a name without an address is
// looked up, an entry with one of this machine's own addresses (127.0.0.1 is
// the loopback interface's) names this side and is no row; [Column] "Count"
// gives 2 to 4 columns, anything else 2.
TEST_F(NetPlayTest, TheIniFileGivesThePlayersTheOwnNameAndTheColumns) {
    const std::string ini = files.file("qvs_sock.ini");
    ASSERT_TRUE(plat::fs::writeFileAtomic(ini,
                                          "[User]\n"
                                          "alice=10.0. 0.5\n"
                                          "10.0.0.6=\n"
                                          "localhost=\n"
                                          "me=127.0.0.1\n"
                                          "[Column]\nCount=3\n"));
    EXPECT_EQ(play().listColumns(), 3);
    ASSERT_TRUE(play().open());
    std::vector<std::pair<std::string, std::string>> rows;
    for (const QVNetPlayer& p : session().players()) rows.push_back({p.name, p.address});
    const std::vector<std::pair<std::string, std::string>> want = {{"alice", "10.0.0.5"},
                                                                   {"10.0.0.6", "10.0.0.6"}};
    EXPECT_EQ(rows, want);
    EXPECT_EQ(session().myName(), "me");

    for (auto [count, columns] : std::vector<std::pair<const char*, int>>{
             {"2", 2}, {"4", 4}, {"5", 2}, {"1", 2}, {"x", 2}, {nullptr, 2}}) {
        ASSERT_TRUE(plat::fs::writeFileAtomic(
            ini, std::string("[User]\n") + (count ? std::string("[Column]\nCount=") + count : "")));
        EXPECT_EQ(play().listColumns(), columns) << (count ? count : "none");
    }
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

// Players come from the third line on, whatever the line ends and wherever
// the reply stops; a reply of fewer than three lines is not readable.
TEST(NetPlayListTest, PlayersComeFromTheThirdLineOnToTheLastByte) {
    using Players = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* reply;
        bool readable;
        Players players;
    } kCases[] = {
        {"<body>\r\nx,10.0.0.1\r\nbob,10.1.1.1\r\n</body>", true, {{"bob", "10.1.1.1"}}},
        {"<body></body>\n\ncarol,10.2.2.2", true, {{"carol", "10.2.2.2"}}},
        {"<body></body>\n\n,10.3.3.3\n\n\r\ndave,10.4.4.4\n",
         true,
         {{"10.3.3.3", "10.3.3.3"}, {"dave", "10.4.4.4"}}},
        {"<body></body>\n\n", true, {}},
        {"<body></body>\nerin,10.5.5.5", false, {}},
    };
    for (const auto& c : kCases) {
        bool readable = !c.readable;
        EXPECT_EQ(QVNetPlay::parsePlayerList(c.reply, &readable), c.players) << c.reply;
        EXPECT_EQ(readable, c.readable) << c.reply;
    }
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
