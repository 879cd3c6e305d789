// The versus protocol between games linked in memory: the handshake to state
// 8 in every priority order and send order, variable and priority exchange,
// the player cap, game-id checks, who may answer, the queues, and a target
// whose connection ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/QVEngineEvent.h"
#include "engine/tests/support/MemoryNet.h"
#include "engine/tests/support/VarTrace.h"

namespace {

// Builds small nets of linked games, drives them through button presses, direct sends and injected
// messages, and checks what each session makes of it. The usual order is to give every game its
// list, open the connections with connectAll(), and call net.run() so that waiting messages arrive
// before results are read. Results show in the session (status, target, players, priorities) and
// in the game's site, which records questions, notices, engine events and game data. Those records
// pile up, so a test clears them before counting what a later step adds. The site also supplies
// the user's yes or no, and can run code while a question is open.
constexpr const char* kA = "10.0.0.1";
constexpr const char* kB = "10.0.0.2";
constexpr const char* kC = "10.0.0.3";

void listEachOther(MemoryGame& g, const std::vector<std::pair<std::string, std::string>>& others) {
    std::vector<std::pair<std::string, std::string>> list = others;
    list.push_back({"me-" + g.address, g.address});
    g.session.setPlayers(list, {g.address});
}

// Two games that list each other, connected and at the player list.
struct Pair {
    // Must stay declared before a and b: members are initialised in declaration order, and both
    // references come from net.add().
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    MemoryGame& b = net.add(kB);

    // Both lists are in place before either side connects, so neither meets the other as a
    // stranger. The checks are EXPECT because the ASSERT macros return from the function, which a
    // constructor does not allow.
    Pair() {
        listEachOther(a, {{"bee", kB}});
        listEachOther(b, {{"ay", kA}});
        EXPECT_TRUE(a.session.connectAll());
        EXPECT_TRUE(b.session.connectAll());
        EXPECT_TRUE(net.run());
    }

    // a asks b, b says yes.
    void agree() {
        // Index 0 is the one other player in a's list. The yes comes from b.site.answer, so a test
        // that sets it to false beforehand gets a refusal from this same call.
        a.session.pressVersus(0);
        EXPECT_TRUE(net.run());
    }
};

TEST(NetSessionTest, PlayersConnectAndLearnEachOthersGame) {
    Pair p;
    EXPECT_EQ(p.a.session.myName(), "me-10.0.0.1");
    EXPECT_EQ(p.a.session.status(), QVNetSession::kPlayerList);
    ASSERT_EQ(p.a.session.players().size(), 1u);
    const QVNetPlayer& bee = p.a.session.players()[0];
    EXPECT_TRUE(bee.connected);
    EXPECT_EQ(bee.statusText, "接続完了");
    // The list gave just a name and an address, so the game id has to come from the other game
    // itself.
    EXPECT_EQ(bee.gameId, "G1");
    EXPECT_EQ(p.b.session.players()[0].gameId, "G1");
}

TEST(NetSessionTest, AnAcceptedRequestPutsBothSidesAtConnectionWithEvent6) {
    Pair p;
    p.agree();
    // The question uses the name a gives itself, not "ay", the name b's list has for it.
    EXPECT_EQ(p.b.site.questions, std::vector<std::string>{"me-10.0.0.1からの対戦要求"});
    for (MemoryGame* g : {&p.a, &p.b}) {
        EXPECT_EQ(g->session.status(), QVNetSession::kConnection) << g->address;
        EXPECT_EQ(g->session.target(), 0) << g->address;
        ASSERT_EQ(g->site.events.size(), 1u) << g->address;
        EXPECT_EQ(g->site.events[0].code, QVEngineEvent::kNetAccepted) << g->address;
    }
    // Both sides get the same event code; the message code tells them apart, since the asker's
    // event comes from the answer and the accepter's from the request.
    EXPECT_EQ(p.a.site.events[0].messageCode, QVNetMessage::kGameAnswer);
    EXPECT_EQ(p.b.site.events[0].messageCode, QVNetMessage::kGameRequest);
    // This flag separates two otherwise equal sides, and the handshake needs that to settle equal
    // priorities.
    EXPECT_TRUE(p.b.session.acceptedRequest());
    EXPECT_FALSE(p.a.session.acceptedRequest());
    // Each side's reports name its opponent as its own list calls it.
    EXPECT_EQ(p.a.session.players()[0].statusText, "対戦中(vs ay)");
}

TEST(NetSessionTest, OnlyTheTargetMarkerReachesTheTarget) {
    Pair p;
    // Without a target the marker reaches no one.
    EXPECT_FALSE(p.a.session.send(QVNetMessage::make(QVNetMessage::kGameData, nullptr, nullptr),
                                  QVNetSession::kToTarget));
    p.agree();
    ASSERT_EQ(p.a.session.target(), 0);
    // Drops the traffic of the agreement so that the checks below count just their own sends. Of
    // the indexes tried, 1 is the first one past the single player at 0.
    p.a.links.sent.clear();
    // No player number, not even 255, stands for the target.
    for (int index : {255, 65535, -1, 1})
        EXPECT_FALSE(
            p.a.session.send(QVNetMessage::make(QVNetMessage::kGameData, nullptr, nullptr), index))
            << index;
    EXPECT_TRUE(p.a.links.sent.empty());
    EXPECT_TRUE(p.a.session.send(QVNetMessage::make(QVNetMessage::kGameData, nullptr, nullptr),
                                 QVNetSession::kToTarget));
    ASSERT_EQ(p.a.links.sent.size(), 1u);
    // Each record is the receiver's address and the message code, so this shows that the marker
    // was resolved to b.
    EXPECT_EQ(p.a.links.sent[0], std::make_pair(std::string(kB), int(QVNetMessage::kGameData)));
}

TEST(NetSessionTest, ARefusedRequestReturnsTheAskerToTheList) {
    Pair p;
    // Has to be set before agree(), which runs the net and so has b answer within the call.
    p.b.site.answer = false;
    p.agree();
    EXPECT_EQ(p.a.session.status(), QVNetSession::kPlayerList);
    EXPECT_EQ(p.b.session.status(), QVNetSession::kPlayerList);
    // A refusal stays inside the sessions: neither engine gets an event for it.
    EXPECT_TRUE(p.a.site.events.empty());
    EXPECT_TRUE(p.b.site.events.empty());
    EXPECT_EQ(p.a.session.target(), QVNetSession::kNoTarget);
}

// One run of the handshake. The expected values mirror each other: what a holds as its own
// priority, b holds as the other's. A tie of 4 and 4 must end as 3 for a and 4 for b, because the
// start step needs one higher side.
struct HandshakeCase {
    const char* name;
    int priorityA;
    int priorityB;
    bool aFirst;  // a sends first in each step
    // The priorities each side ends with: a's (own, other), b's (own, other).
    int aOwn, aOther, bOwn, bOther;
};

TEST(NetSessionTest, HandshakeReachesAtGameInEveryOrder) {
    const std::vector<HandshakeCase> cases = {
        {"a higher, a first", 5, 2, true, 5, 2, 2, 5},
        {"a higher, b first", 5, 2, false, 5, 2, 2, 5},
        {"b higher, a first", 1, 9, true, 1, 9, 9, 1},
        {"b higher, b first", 1, 9, false, 1, 9, 9, 1},
        // b accepted the request: it lowers a's priority, a lowers its own.
        {"equal, a first", 4, 4, true, 3, 4, 4, 3},
        {"equal, b first", 4, 4, false, 3, 4, 4, 3},
    };
    // Each case gets a new Pair, so no status, priority or record carries over from the one
    // before.
    for (const HandshakeCase& c : cases) {
        Pair p;
        p.agree();
        // These two names set the sending order and nothing else; a is still the asker and b the
        // accepter, which is what decides a tie.
        MemoryGame& first = c.aFirst ? p.a : p.b;
        MemoryGame& second = c.aFirst ? p.b : p.a;
        for (MemoryGame* g : {&p.a, &p.b}) g->site.events.clear();

        // The status is read before net.run(), so sending its variables is enough to put a side in
        // kVarSync. It returns to kConnection after the exchange.
        first.session.send(varSync({{"$x", first.address}}), QVNetSession::kToTarget);
        EXPECT_EQ(first.session.status(), QVNetSession::kVarSync) << c.name;
        second.session.send(varSync({{"$x", second.address}}), QVNetSession::kToTarget);
        ASSERT_TRUE(p.net.run());
        for (MemoryGame* g : {&p.a, &p.b}) {
            EXPECT_EQ(g->session.status(), QVNetSession::kConnection)
                << c.name << " " << g->address;
            ASSERT_EQ(g->site.events.size(), 1u) << c.name << " " << g->address;
            EXPECT_EQ(g->site.events[0].code, 0);
            ASSERT_EQ(g->site.events[0].messageCode, QVNetMessage::kVarSync);
            // Each side gets the other's values.
            const std::string other = g == &p.a ? kB : kA;
            // Each side sent its own address as $x, so finding the opponent's address here shows
            // that the event does not just echo the side's own message.
            EXPECT_EQ(g->site.events[0].copy->textOf(QVNetMessage::kSyncValue), other) << c.name;
            g->site.events.clear();
        }

        // Matches the priorities to the senders. In "a higher, b first" the first sender is b with
        // 2 and the second is a with 5.
        const int firstPriority = c.aFirst ? c.priorityA : c.priorityB;
        const int secondPriority = c.aFirst ? c.priorityB : c.priorityA;
        first.session.send(priority(firstPriority), QVNetSession::kToTarget);
        second.session.send(priority(secondPriority), QVNetSession::kToTarget);
        ASSERT_TRUE(p.net.run());
        for (MemoryGame* g : {&p.a, &p.b}) {
            EXPECT_EQ(g->session.status(), QVNetSession::kPrioritySet) << c.name;
            ASSERT_EQ(g->site.events.size(), 1u) << c.name;
            EXPECT_EQ(g->site.events[0].messageCode, QVNetMessage::kPrioritySync);
        }
        EXPECT_EQ(p.a.session.myPriority(), c.aOwn) << c.name;
        EXPECT_EQ(p.a.session.otherPriority(), c.aOther) << c.name;
        EXPECT_EQ(p.b.session.myPriority(), c.bOwn) << c.name;
        EXPECT_EQ(p.b.session.otherPriority(), c.bOther) << c.name;
        // On a tie both events must carry the lowered 3, not the 4 that was sent: a reads it as
        // its own priority, b as its opponent's.
        if (c.priorityA == c.priorityB) {
            // What the engine writes: a's MyVar gets its lowered priority.
            EXPECT_EQ(p.a.site.events[0].copy->getIntValue(QVNetMessage::kOwnPriority), c.aOwn);
            EXPECT_EQ(p.b.site.events[0].copy->getIntValue(QVNetMessage::kPriority), c.bOther);
        }

        // The text names its sender, so the checks below can tell whose start arrived where.
        first.session.send(withData(QVNetMessage::kGameStart, "start-" + first.address),
                           QVNetSession::kToTarget);
        second.session.send(withData(QVNetMessage::kGameStart, "start-" + second.address),
                            QVNetSession::kToTarget);
        ASSERT_TRUE(p.net.run());
        EXPECT_EQ(p.a.session.status(), QVNetSession::kAtGame) << c.name;
        EXPECT_EQ(p.b.session.status(), QVNetSession::kAtGame) << c.name;
        // A start that comes in before its receiver is ready may be held; none may be left over
        // once both sides are at the game.
        EXPECT_EQ(p.a.session.heldCount() + p.b.session.heldCount(), 0u) << c.name;
        // Uses the settled priorities, not the ones sent. In the 4 and 4 cases a ends with 3
        // against 4, so b is the higher side.
        const bool aHigher = c.aOwn > c.aOther;
        MemoryGame& high = aHigher ? p.a : p.b;
        MemoryGame& low = aHigher ? p.b : p.a;
        // The higher side hears the lower's start and tells its own; the lower
        // side hears the higher's start in the answer.
        ASSERT_EQ(high.site.data.size(), 2u) << c.name;
        EXPECT_EQ(high.site.data[0].code, QVNetMessage::kGameStart);
        EXPECT_EQ(high.site.data[0].bytes, "start-" + low.address);
        EXPECT_TRUE(high.site.data[1].status);
        EXPECT_EQ(high.site.data[1].bytes, "start-" + high.address);
        ASSERT_EQ(low.site.data.size(), 1u) << c.name;
        EXPECT_EQ(low.site.data[0].code, QVNetMessage::kGameStartAnswer);
        EXPECT_EQ(low.site.data[0].bytes, "start-" + high.address);

        // Game data, then the round's end, which brings both back to state 3.
        p.a.session.send(withData(QVNetMessage::kGameData, "move"), QVNetSession::kToTarget);
        ASSERT_TRUE(p.net.run());
        // The start records are still in data, so the newest entry is the one to look at.
        EXPECT_EQ(p.b.site.data.back().code, QVNetMessage::kGameData);
        EXPECT_EQ(p.b.site.data.back().bytes, "move");
        // One message from b is enough to bring both sides back, the sender as well as the
        // receiver.
        p.b.session.send(withData(QVNetMessage::kRoundData, "end"), QVNetSession::kToTarget);
        ASSERT_TRUE(p.net.run());
        EXPECT_EQ(p.a.site.data.back().bytes, "end");
        EXPECT_EQ(p.a.session.status(), QVNetSession::kConnection) << c.name;
        EXPECT_EQ(p.b.session.status(), QVNetSession::kConnection) << c.name;
    }
}

TEST(NetSessionTest, TheListKeeps32PlayersAndStrangersOnlyWithinIt) {
    TraceCapture trace;
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"p" + std::to_string(i), "10.1.0." + std::to_string(i + 1)});
    a.session.setPlayers(many, {kA});
    // Of the 40 entries offered, p0 to p31 stay in their order and the last 8 are dropped. The
    // trace line comes once for the whole list, not once per dropped player.
    EXPECT_EQ(a.session.players().size(), 32u);
    EXPECT_EQ(a.session.players().back().name, "p31");
    EXPECT_EQ(trace.count("regist over(32)."), 1u);
    ASSERT_TRUE(a.session.connectAll());
    ASSERT_TRUE(net.run());
    // A stranger of the same game finds the list full.
    net.inject(kA, "10.9.9.9",
               QVNetMessage::make(QVNetMessage::kStatusReport, "late", nullptr, "G1"));
    ASSERT_TRUE(net.run());
    EXPECT_EQ(a.session.players().size(), 32u);
}

TEST(NetSessionTest, StrangersJoinOnlyWithAStatusReportOfThisGame) {
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    MemoryGame& b = net.add(kB);
    listEachOther(a, {});
    listEachOther(b, {{"ay", kA}});  // only b knows a
    ASSERT_TRUE(a.session.connectAll());
    ASSERT_TRUE(net.run());
    struct Case {
        const char* name;
        int code;
        const char* gameId;
    };
    // The cases run one after another against the same a, so its list must still be empty after
    // each. No game is added at kC; the messages are injected as if they came from there.
    for (const Case& c : std::vector<Case>{{"request", 11, nullptr},
                                           {"variables", 13, nullptr},
                                           {"report of another game", 2, "G2"}}) {
        net.inject(kA, kC, QVNetMessage::make(c.code, "x", nullptr, c.gameId ? c.gameId : ""));
        ASSERT_TRUE(net.run());
        EXPECT_TRUE(a.session.players().empty()) << c.name;
        EXPECT_TRUE(a.site.questions.empty()) << c.name;
    }
    // b's own report (sent when its list opens) makes it a player of a, connected back.
    ASSERT_TRUE(b.session.connectAll());
    ASSERT_TRUE(net.run());
    ASSERT_EQ(a.session.players().size(), 1u);
    // The list a started with has no entry for b, so this name comes from b's report.
    EXPECT_EQ(a.session.players()[0].name, "me-10.0.0.2");
    EXPECT_TRUE(a.session.players()[0].connected);
}

TEST(NetSessionTest, VersusButtonChecksSelectionConnectionAndGame) {
    MemoryNet net;
    MemoryGame& a = net.add(kA, "G1");
    net.add(kB, "G2");
    listEachOther(a, {{"bee", kB}, {"nobody", "10.0.0.77"}});
    listEachOther(*net.at(kB), {{"ay", kA}});
    ASSERT_TRUE(a.session.connectAll());
    ASSERT_TRUE(net.at(kB)->session.connectAll());
    ASSERT_TRUE(net.run());
    // The three presses meet the three checks in turn: -1 is no selection, 1 is "nobody", whose
    // address has no game, and 0 is connected but plays G2. The order of the expected texts below
    // depends on this.
    a.session.pressVersus(-1);
    a.session.pressVersus(1);
    a.session.pressVersus(0);
    EXPECT_EQ(a.site.shown, (std::vector<std::string>{"対戦者を選択してください。",
                                                      "この相手と接続が確立されてません。",
                                                      "シナリオが異なるため対戦できません。"}));
    EXPECT_EQ(a.session.status(), QVNetSession::kPlayerList);
}

TEST(NetSessionTest, AnswersCountOnlyFromThePlayerAskedAndTheTarget) {
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    MemoryGame& b = net.add(kB);
    MemoryGame& c = net.add(kC);
    listEachOther(a, {{"bee", kB}, {"sea", kC}});
    listEachOther(b, {{"ay", kA}});
    listEachOther(c, {{"ay", kA}});
    for (MemoryGame* g : {&a, &b, &c}) ASSERT_TRUE(g->session.connectAll());
    ASSERT_TRUE(net.run());
    b.site.answer = false;  // b would refuse, but c answers first, uninvited
    // Runs while b's question is open, when a is still waiting for its answer. The inner net.run()
    // delivers the yes from c before b's refusal can be sent; without it the two answers would not
    // arrive in the order this test needs. Index 0 in c's list is a.
    b.site.duringQuestion = [&] {
        auto yes = QVNetMessage::make(QVNetMessage::kGameAnswer, "sea", nullptr);
        yes->addInt(QVNetMessage::kMode, 1);
        c.session.send(std::move(yes), 0);
        net.run();
    };
    a.session.pressVersus(0);
    ASSERT_TRUE(net.run());
    EXPECT_EQ(a.session.target(), QVNetSession::kNoTarget);
    EXPECT_EQ(a.session.status(), QVNetSession::kPlayerList);
    EXPECT_TRUE(a.site.events.empty());

    // With b as the target, a start answer from c is ignored.
    b.site.answer = true;
    // The hook has to go before the second request, or c would answer that one too.
    b.site.duringQuestion = nullptr;
    a.session.pressVersus(0);
    ASSERT_TRUE(net.run());
    ASSERT_EQ(a.session.target(), 0);
    // c is connected and in a's list, so what rules its message out is that it is not the target.
    c.session.send(withData(QVNetMessage::kGameStartAnswer, "forged"), 0);
    ASSERT_TRUE(net.run());
    EXPECT_TRUE(a.site.data.empty());
    EXPECT_EQ(a.session.status(), QVNetSession::kConnection);
}

TEST(NetSessionTest, ASecondRequestWhileTheQuestionIsOpenIsRefused) {
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    MemoryGame& b = net.add(kB);
    MemoryGame& c = net.add(kC);
    listEachOther(a, {{"bee", kB}});
    listEachOther(b, {{"ay", kA}, {"sea", kC}});
    listEachOther(c, {{"bee", kB}});
    for (MemoryGame* g : {&a, &b, &c}) ASSERT_TRUE(g->session.connectAll());
    ASSERT_TRUE(net.run());
    // c asks while b is still answering a, and the inner net.run() brings that request to b at
    // that moment.
    b.site.duringQuestion = [&] {
        c.session.pressVersus(0);
        net.run();
    };
    a.session.pressVersus(0);
    ASSERT_TRUE(net.run());
    // The second request must not open another question on b's screen. c ends at its list with no
    // event, just as a refused asker does.
    EXPECT_EQ(b.site.questions.size(), 1u);
    EXPECT_EQ(b.session.target(), 0);  // a, the one whose question was answered
    EXPECT_EQ(a.session.status(), QVNetSession::kConnection);
    EXPECT_EQ(c.session.status(), QVNetSession::kPlayerList);
    EXPECT_TRUE(c.site.events.empty());
}

TEST(NetSessionTest, MessagesForAnUnreachablePlayerKeepTheNewest16) {
    TraceCapture trace;
    MemoryNet net;
    MemoryGame& a = net.add(kA);
    // No game has this address until late in the test, so everything sent to it has to wait.
    constexpr const char* kLate = "10.0.0.99";
    listEachOther(a, {{"late", kLate}});
    ASSERT_TRUE(a.session.connectAll());
    ASSERT_TRUE(net.run());
    // The report of the open list waits for the player too.
    EXPECT_EQ(a.session.pendingOutgoing(), 1u);
    for (int i = 0; i < 17; ++i)
        EXPECT_FALSE(a.session.send(
            QVNetMessage::make(QVNetMessage::kError, "me", std::to_string(i).c_str()), 0));
    // The report and 17 errors make 18 messages for 16 places, so the two oldest are lost. Each
    // send returned false although its message was queued: false means not delivered, not dropped.
    EXPECT_EQ(a.session.pendingOutgoing(), QVNetSession::kMaxPending);
    // A code that is not kept is dropped at once.
    EXPECT_FALSE(a.session.send(withData(QVNetMessage::kGameData, "x"), 0));
    EXPECT_EQ(a.session.pendingOutgoing(), QVNetSession::kMaxPending);

    // The player comes up: what it gets are the newest 16, in order; the
    // report and message 0 were the oldest and went.
    MemoryGame& late = net.add(kLate);
    listEachOther(late, {{"ay", kA}});
    ASSERT_TRUE(late.session.connectAll());
    ASSERT_TRUE(net.run());
    a.session.pressRefresh();
    ASSERT_TRUE(net.run());
    EXPECT_EQ(a.session.pendingOutgoing(), 0u);
    // Received errors are read back from the trace. The prefix is 18 characters long, so
    // "E_NETDISP_ERR_ACK:7" gives "7"; the comparison checks the order as well as the contents.
    std::vector<std::string> got;
    for (const std::string& line : trace.lines())
        if (line.rfind("E_NETDISP_ERR_ACK:", 0) == 0) got.push_back(line.substr(18));
    std::vector<std::string> want;
    for (int i = 1; i < 17; ++i) want.push_back(std::to_string(i));
    EXPECT_EQ(got, want);
}

TEST(NetSessionTest, TheTargetsClosedConnectionEndsTheGameForTheWindowAndTheEngine) {
    Pair p;
    p.agree();
    // Removes the event of the agreement, so the single event counted below is the one for the
    // lost connection.
    p.a.site.events.clear();
    p.net.breakLink(kA, kB);
    ASSERT_TRUE(p.net.run());
    ASSERT_FALSE(p.a.site.data.empty());
    // The loss is reported twice in different forms: as a play end in the game data and as an
    // error message in an engine event.
    EXPECT_EQ(p.a.site.data.back().code, QVNetMessage::kPlayEnd);
    ASSERT_EQ(p.a.site.events.size(), 1u);
    EXPECT_EQ(p.a.site.events[0].code, 0);
    EXPECT_EQ(p.a.site.events[0].messageCode, QVNetMessage::kError);
    // The player stays in the list and is just marked as not connected.
    EXPECT_FALSE(p.a.session.players()[0].connected);
}

TEST(NetSessionTest, ProtocolErrorsAreAnsweredAndNotActedOn) {
    Pair p;
    // Variables before any game was agreed.
    p.net.inject(kB, kA, varSync({{"$x", "1"}}));
    ASSERT_TRUE(p.net.run());
    // The same kind of message does raise an event once a game is agreed; here b just answers with
    // an error.
    EXPECT_TRUE(p.b.site.events.empty());
    EXPECT_EQ(p.b.links.sent.back().second, QVNetMessage::kError);
}

TEST(NetSessionTest, AbortAsksAndEndsNetworkPlayKeepingThePlayers) {
    Pair p;
    // With a no, the press asks its question and changes nothing else. The single event at the end
    // therefore belongs to the second press.
    p.a.site.answer = false;
    p.a.session.pressAbort();
    EXPECT_EQ(p.a.session.status(), QVNetSession::kPlayerList);
    p.a.site.answer = true;
    p.a.session.pressAbort();
    EXPECT_EQ(p.a.site.questions,
              (std::vector<std::string>{"ネット対戦を終了します。", "ネット対戦を終了します。"}));
    // The net is not run in between, so the session ends within the press itself.
    EXPECT_EQ(p.a.session.status(), QVNetSession::kDisconnected);
    EXPECT_EQ(p.a.session.players().size(), 1u);
    ASSERT_EQ(p.a.site.events.size(), 1u);
    EXPECT_EQ(p.a.site.events[0].code, QVEngineEvent::kNetEnded);
}

}  // namespace
