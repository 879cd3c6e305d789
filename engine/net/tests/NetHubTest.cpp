// The network hub on 127.0.0.1 (ephemeral ports): messages arrive with their
// connection's number and peer, sends larger than the socket buffer arrive
// whole, and a peer that sends a bad header, stalls inside a packet, closes
// mid-packet or opens too many connections loses its connection, not ours.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/QVDataBlob.h"
#include "engine/net/QVNetHub.h"
#include "engine/net/QVNetPacket.h"
#include "foundation/QVObject.h"
#include "platform/net/AsyncSocket.h"
#include "platform/sys/Clock.h"

namespace {

// A raw peer that writes whatever bytes a test gives it.
class RawPeer : public plat::AsyncSocket {
public:
    // Turns true only when the connect ended with error 0. A refused connect leaves it false, so a
    // test waiting on it fails once pollUntil gives up.
    bool connected = false;
    bool closed = false;
    // True only when a single send took the whole buffer; a partial write counts as a failure.
    // That suits the short packets the tests put through it.
    bool put(const std::vector<uint8_t>& bytes) {
        return send(bytes.data(), bytes.size()) == static_cast<long>(bytes.size());
    }

protected:
    void onConnect(int error) override { connected = error == 0; }
    // Reads until nothing is left and throws the bytes away, since the tests judge a raw peer by
    // its connected and closed flags alone.
    void onReceive(int) override {
        char buf[4096];
        while (receive(buf, sizeof buf) > 0) {
        }
    }
    void onClose(int) override { closed = true; }
};

// Hub and peers share the test's thread, so nothing moves except while this polls. The condition
// is tested before the first poll and once more after the last round, so what the 600th poll
// brought still counts. It may run many times: a condition that takes events out of a hub has to
// collect them outside itself.
bool pollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600; ++i) {
        if (done()) return true;
        plat::AsyncSocket::waitAny(50);
        plat::AsyncSocket::pollAll();
    }
    return done();
}

std::vector<uint8_t> packetOf(int code, const std::string& sender) {
    auto m = QVNetMessage::make(code, sender.c_str(), nullptr);
    std::vector<uint8_t> out;
    QVNetPacket::build(*m, out);
    return out;
}

class NetHubTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which the peers then read from listenPort().
    void SetUp() override { ASSERT_TRUE(hub.listen(0)); }

    // Events of the hub so far, taken out.
    std::vector<QVNetEvent> drain() {
        std::vector<QVNetEvent> out;
        QVNetEvent e;
        while (hub.takeEvent(e)) out.push_back(std::move(e));
        return out;
    }

    // Returns with the accept event still queued, so the caller has to drain it. The wait accepts
    // any queued event as proof of the accept, so the queue should be empty before the call.
    std::unique_ptr<RawPeer> rawPeer() {
        auto p = std::make_unique<RawPeer>();
        // EXPECT rather than ASSERT, because a gtest ASSERT can stand only in a function returning
        // void.
        EXPECT_TRUE(p->connect("127.0.0.1", hub.listenPort()));
        EXPECT_TRUE(pollUntil([&] { return p->connected && hub.eventCount() > 0; }));
        return p;
    }

    QVNetHub hub;
};

TEST_F(NetHubTest, MessagesArriveInOrderNamedByConnectionAndPeer) {
    auto peer = rawPeer();
    // Both packets go out in one write, so the hub has to find the boundary between them from the
    // length in the first header.
    std::vector<uint8_t> two = packetOf(1, "a");
    const std::vector<uint8_t> second = packetOf(2, "b");
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(peer->put(two));
    std::vector<QVNetEvent> events;
    ASSERT_TRUE(pollUntil([&] {
        for (auto& e : drain()) events.push_back(std::move(e));
        // Three events: the accept that rawPeer left in the queue, then the two messages.
        return events.size() >= 3;
    }));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, QVNetEvent::kAccepted);
    const uint32_t conn = events[0].conn;
    EXPECT_NE(conn, 0u);
    // The index serves twice: event 1 must carry code 1 and event 2 code 2, which also checks the
    // order.
    for (int i : {1, 2}) {
        EXPECT_EQ(events[i].kind, QVNetEvent::kData);
        EXPECT_EQ(events[i].conn, conn);
        EXPECT_EQ(events[i].peer, "127.0.0.1");
        ASSERT_TRUE(events[i].message);
        EXPECT_EQ(events[i].message->code(), i);
    }
}

// Each way a peer can break the stream, and what the hub must end up with.
TEST_F(NetHubTest, ABrokenStreamEndsOnlyThatConnection) {
    // Virtual time stands still until the test advances it, so a slow machine cannot push a
    // connection over the packet limit.
    plat::Clock::setVirtual(true, 1000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool closeAfter;
        bool advancePastLimit;
    };
    std::vector<uint8_t> partial = packetOf(2, "x");
    // The header still announces the full length, so the reader waits for three bytes that do not
    // come.
    partial.resize(partial.size() - 3);
    std::vector<uint8_t> huge = {'q', 'v', 's', 0, 0, 0, 0, 0};
    // The length field starts at byte 4, after the three tag letters and the zero byte.
    QVObject::putU32(huge.data() + 4, 0x7FFFFFFF);
    const std::vector<Case> cases = {
        {"wrong tag", {'a', 'b', 'c', 0, 4, 0, 0, 0, 1, 2, 3, 4}, false, false},
        {"huge length", huge, false, false},
        {"header and then nothing", {'q', 'v', 's', 0, 100, 0, 0, 0}, false, true},
        {"close mid-packet", partial, true, false},
    };
    // Opened before the broken peers and left open through every case. Its accept is drained here
    // so that each case starts from an empty queue.
    auto good = rawPeer();
    ASSERT_EQ(drain().size(), 1u);
    for (const Case& c : cases) {
        auto peer = rawPeer();
        auto accepted = drain();
        ASSERT_EQ(accepted.size(), 1u) << c.name;
        const uint32_t conn = accepted[0].conn;
        ASSERT_TRUE(peer->put(c.bytes)) << c.name;
        if (c.closeAfter) peer->close();
        if (c.advancePastLimit) {
            // The hub must have read the header before time moves. Otherwise no packet would have
            // started, and the advance would not count against it.
            ASSERT_TRUE(pollUntil([&] { return hub.inPacket(conn); })) << c.name;
            hub.checkTimes();
            EXPECT_EQ(hub.state(conn), 2) << c.name << ": not yet over the limit";
            // Moving by exactly the limit is enough, because the limit is reached at equality. The
            // check just before ran with no time elapsed and had to leave the connection in state
            // 2.
            plat::Clock::advance(QVNetHub::kPacketTimeLimitMs);
            hub.checkTimes();
        }
        std::vector<QVNetEvent> events;
        ASSERT_TRUE(pollUntil([&] {
            for (auto& e : drain()) events.push_back(std::move(e));
            return !events.empty();
        })) << c.name;
        // Exactly one event, and it is the close: none of the broken bytes may surface as a
        // message.
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].kind, QVNetEvent::kClosed) << c.name;
        EXPECT_EQ(events[0].conn, conn) << c.name;
        EXPECT_EQ(hub.state(conn), 0) << c.name;
        // Where the hub ended the connection, the peer must notice it. A peer that closed its own
        // end is not asked for such a notice.
        if (!c.closeAfter) {
            EXPECT_TRUE(pollUntil([&] { return peer->closed; })) << c.name;
        }
    }
    // The well-behaved peer is still heard.
    ASSERT_TRUE(good->put(packetOf(1, "good")));
    std::vector<QVNetEvent> events;
    ASSERT_TRUE(pollUntil([&] {
        for (auto& e : drain()) events.push_back(std::move(e));
        return !events.empty();
    }));
    EXPECT_EQ(events[0].kind, QVNetEvent::kData);
    // The clock is shared by the whole process, so real time is restored for the tests that
    // follow.
    plat::Clock::setVirtual(false);
}

TEST_F(NetHubTest, LargeSendsArriveWholeThroughPartialWrites) {
    QVNetHub other;
    // The number comes back at once, with 0 meaning failure. The outcome of the connect follows as
    // a kConnected event carrying the error.
    const uint32_t out = other.connect("127.0.0.1", hub.listenPort());
    ASSERT_NE(out, 0u);
    QVNetEvent e;
    ASSERT_TRUE(pollUntil([&] { return other.takeEvent(e); }));
    ASSERT_EQ(e.kind, QVNetEvent::kConnected);
    EXPECT_EQ(e.error, 0);
    EXPECT_EQ(other.state(out), 2);

    std::vector<uint8_t> bytes(1500000);
    // Since 7 is odd, the pattern repeats only every 256 bytes, so most lost or shifted pieces
    // show up in the comparison. Byte 37, for example, is 259 cut to 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    QVDataBlob blob;
    blob.data = bytes.data();
    blob.size = static_cast<uint32_t>(bytes.size());
    // The three sends add up to more than 4.5 MB with no polling in between, so the hub must keep
    // what the socket does not take and write it later. A true result means accepted, not
    // delivered.
    for (int i = 0; i < 3; ++i) {
        auto m = QVNetMessage::make(31, "big", nullptr);
        m->addInt(QVNetMessage::kStatus, i);
        m->setBinary(blob);
        ASSERT_TRUE(other.send(out, *m)) << i;
    }
    std::vector<QVNetEvent> got;
    ASSERT_TRUE(pollUntil([&] {
        QVNetEvent x;
        while (hub.takeEvent(x))
            if (x.kind == QVNetEvent::kData) got.push_back(std::move(x));
        return got.size() == 3;
    }));
    for (int i = 0; i < 3; ++i) {
        // The status carries the send index, so this proves that the messages kept their order.
        EXPECT_EQ(got[i].message->getIntValue(QVNetMessage::kStatus), i);
        QVDataBlob back;
        ASSERT_TRUE(got[i].message->getBinary(back));
        ASSERT_EQ(back.size, bytes.size());
        EXPECT_EQ(std::memcmp(back.data, bytes.data(), bytes.size()), 0);
    }
}

TEST_F(NetHubTest, AFullSendQueueRefusesAndKeepsWhatItTook) {
    // The receiving side does not read for now: the queue fills.
    hub.closeAccepted();
    // RawPeer has no accept handler of its own, and nothing here reads from the connection, so
    // what the sender writes piles up.
    RawPeer silentServer;
    ASSERT_TRUE(silentServer.listen(0, 1));
    QVNetHub sender;
    const uint32_t out = sender.connect("127.0.0.1", silentServer.localPort());
    QVNetEvent e;
    ASSERT_TRUE(pollUntil([&] { return sender.takeEvent(e); }));
    ASSERT_EQ(e.error, 0);
    std::vector<uint8_t> bytes(1900000, 'q');
    QVDataBlob blob;
    blob.data = bytes.data();
    blob.size = static_cast<uint32_t>(bytes.size());
    int taken = 0;
    // Sixty messages would be 114,000,000 bytes of binary data. The queue must refuse before that,
    // and the loop stops at the first refusal.
    for (int i = 0; i < 60; ++i) {
        auto m = QVNetMessage::make(31, "s", nullptr);
        m->setBinary(blob);
        if (!sender.send(out, *m)) break;
        ++taken;
    }
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 60);
    // A refusal does not cost the connection: it stays in state 2.
    EXPECT_EQ(sender.state(out), 2);
}

TEST_F(NetHubTest, NumbersAreNeverReusedAndDeadNumbersReachNothing) {
    auto peer = rawPeer();
    const uint32_t first = drain()[0].conn;
    peer->close();
    ASSERT_TRUE(pollUntil([&] { return hub.eventCount() > 0; }));
    ASSERT_EQ(drain()[0].kind, QVNetEvent::kClosed);
    // Connects after the first connection has gone, which is when a reused number would show.
    auto again = rawPeer();
    const uint32_t second = drain()[0].conn;
    EXPECT_NE(first, second);
    auto m = QVNetMessage::make(2, "x", nullptr);
    // The old number must fail outright and not reach the connection that came after it.
    EXPECT_FALSE(hub.send(first, *m));
    EXPECT_EQ(hub.state(first), 0);
    EXPECT_EQ(hub.state(second), 2);
}

TEST_F(NetHubTest, OneAddressGetsOnlyItsShareOfTheSlots) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (size_t i = 0; i < QVNetHub::kMaxPerAddress + 3; ++i) {
        auto p = std::make_unique<RawPeer>();
        ASSERT_TRUE(p->connect("127.0.0.1", hub.listenPort()));
        peers.push_back(std::move(p));
    }
    // The three surplus peers are closed by the hub, unlike peers past the last slot, which wait
    // in the backlog.
    ASSERT_TRUE(pollUntil([&] {
        size_t closed = 0;
        for (auto& p : peers) closed += p->closed;
        return closed == 3;
    }));
    EXPECT_EQ(hub.acceptedCount(), QVNetHub::kMaxPerAddress);
    size_t accepted = 0;
    // Refused connections must leave no accept event, so the events add up to the limit as well.
    for (auto& e : drain()) accepted += e.kind == QVNetEvent::kAccepted;
    EXPECT_EQ(accepted, QVNetHub::kMaxPerAddress);
}

// The listener's slots (1024 in the program, 4 here): a connection past the
// last one is not taken but waits in the backlog until a slot frees.
TEST(NetHubSlotsTest, AConnectionPastTheLastSlotWaitsUntilOneFrees) {
    // The five peers share one address, so this relies on kMaxPerAddress being at least 4.
    QVNetHub hub(4);
    ASSERT_TRUE(hub.listen(0));
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 5; ++i) {
        auto p = std::make_unique<RawPeer>();
        ASSERT_TRUE(p->connect("127.0.0.1", hub.listenPort()));
        peers.push_back(std::move(p));
    }
    std::vector<uint32_t> accepted;
    auto take = [&] {
        QVNetEvent e;
        while (hub.takeEvent(e))
            if (e.kind == QVNetEvent::kAccepted) accepted.push_back(e.conn);
    };
    // Every connect ends (the last one in the backlog), four are taken.
    ASSERT_TRUE(pollUntil([&] {
        take();
        for (auto& p : peers)
            if (!p->connected) return false;
        return accepted.size() == 4;
    }));
    // Five further polls give a wrongly taken fifth connection the chance to appear before the
    // counts are checked.
    for (int i = 0; i < 5; ++i) {
        plat::AsyncSocket::pollAll();
        take();
    }
    EXPECT_EQ(accepted.size(), 4u);
    EXPECT_EQ(hub.acceptedCount(), 4u);

    // One of the four goes: its slot takes the one that waited.
    peers[0]->close();
    ASSERT_TRUE(pollUntil([&] {
        take();
        return accepted.size() == 5;
    }));
    // Relies on connections being accepted in the order they were made, so that the first number
    // belongs to peers[0].
    EXPECT_EQ(hub.state(accepted[0]), 0);
    EXPECT_EQ(hub.acceptedCount(), 4u);
}

}  // namespace
