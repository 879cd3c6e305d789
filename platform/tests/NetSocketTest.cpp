// Non-blocking sockets on 127.0.0.1: connect, accept, data both ways, the
// close notice, refused connects, deleting a socket inside its own notice, and
// the message loop waking for a socket while it sleeps in its backend.
#include <dirent.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/AsyncSocket.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

class Probe : public AsyncSocket {
public:
    std::vector<std::string> events;
    std::string received;
    std::vector<std::unique_ptr<Probe>>* acceptInto = nullptr;
    std::function<void()> onReceiveHook;

protected:
    void onAccept(int error) override {
        events.push_back("accept " + std::to_string(error));
        if (!acceptInto) return;
        auto conn = std::make_unique<Probe>();
        if (accept(*conn)) acceptInto->push_back(std::move(conn));
    }
    void onConnect(int error) override { events.push_back(error ? "connect failed" : "connect"); }
    void onReceive(int) override {
        char buf[7];  // small, so one notice reads only part of a longer text
        const long n = receive(buf, sizeof buf);
        if (n > 0) received.append(buf, static_cast<size_t>(n));
        if (onReceiveHook) onReceiveHook();
    }
    void onSend(int) override { events.push_back("send"); }
    void onClose(int) override { events.push_back("close"); }
};

// Polls until done or a generous number of rounds passed (each round waits
// for socket activity, never for a fixed time).
bool pollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        AsyncSocket::waitAny(50);
        AsyncSocket::pollAll();
    }
    return done();
}

struct Pair {
    Probe server;
    std::vector<std::unique_ptr<Probe>> accepted;
    Probe client;

    bool open() {
        server.acceptInto = &accepted;
        if (!server.listen(0, 5)) return false;
        if (!client.connect("127.0.0.1", server.localPort())) return false;
        return pollUntil([&] { return !accepted.empty() && !client.events.empty(); });
    }
};

TEST(NetSocketTest, ConnectAcceptAndDataInBothDirections) {
    Pair p;
    ASSERT_TRUE(p.open());
    EXPECT_EQ(p.client.events, std::vector<std::string>{"connect"});
    EXPECT_TRUE(p.client.isConnected());
    EXPECT_EQ(p.client.peerAddress(), "127.0.0.1");
    EXPECT_EQ(p.accepted[0]->peerAddress(), "127.0.0.1");

    const std::string text = "a text longer than one read";
    ASSERT_EQ(p.client.send(text.data(), text.size()), static_cast<long>(text.size()));
    ASSERT_TRUE(pollUntil([&] { return p.accepted[0]->received.size() == text.size(); }));
    EXPECT_EQ(p.accepted[0]->received, text);

    ASSERT_EQ(p.accepted[0]->send("back", 4), 4);
    ASSERT_TRUE(pollUntil([&] { return p.client.received == "back"; }));
}

TEST(NetSocketTest, PeerCloseGivesOneCloseNoticeAfterTheLastBytes) {
    Pair p;
    ASSERT_TRUE(p.open());
    ASSERT_EQ(p.client.send("last", 4), 4);
    p.client.close();
    Probe& conn = *p.accepted[0];
    ASSERT_TRUE(pollUntil([&] { return !conn.events.empty(); }));
    EXPECT_EQ(conn.received, "last");
    EXPECT_EQ(conn.events, std::vector<std::string>{"close"});
    // No further notices for a closed peer, even if the socket stays open.
    for (int i = 0; i < 3; ++i) AsyncSocket::pollAll();
    EXPECT_EQ(conn.events.size(), 1u);
}

TEST(NetSocketTest, RefusedAndMalformedConnectsFail) {
    Probe probe;
    ASSERT_TRUE(probe.listen(0, 1));
    const uint16_t port = probe.localPort();
    probe.close();  // nobody listens there now

    Probe client;
    ASSERT_TRUE(client.connect("127.0.0.1", port));
    ASSERT_TRUE(pollUntil([&] { return !client.events.empty(); }));
    EXPECT_EQ(client.events, std::vector<std::string>{"connect failed"});
    EXPECT_FALSE(client.isConnected());
    EXPECT_NE(client.lastError(), 0);
    EXPECT_FALSE(AsyncSocket::errorText(client.lastError()).empty());

    for (const char* bad : {"", "localhost", "1.2.3", "300.1.1.1", "1.2.3.4 "}) {
        Probe c;
        EXPECT_FALSE(c.connect(bad, 1742)) << bad;
        EXPECT_FALSE(c.isOpen()) << bad;
    }
}

TEST(NetSocketTest, SendNoticeOnlyWhileAsked) {
    Pair p;
    ASSERT_TRUE(p.open());
    p.client.events.clear();
    AsyncSocket::pollAll();
    EXPECT_TRUE(p.client.events.empty());
    p.client.notifySend(true);
    ASSERT_TRUE(pollUntil([&] { return !p.client.events.empty(); }));
    EXPECT_EQ(p.client.events[0], "send");
    p.client.notifySend(false);
    p.client.events.clear();
    AsyncSocket::pollAll();
    EXPECT_TRUE(p.client.events.empty());
}

TEST(NetSocketTest, ASocketMayBeDeletedInsideItsOwnNotice) {
    Pair p;
    ASSERT_TRUE(p.open());
    Probe* conn = p.accepted[0].get();
    bool deleted = false;
    conn->onReceiveHook = [&] {
        deleted = true;
        p.accepted.clear();  // deletes conn while its notice runs
    };
    ASSERT_EQ(p.client.send("x", 1), 1);
    ASSERT_TRUE(pollUntil([&] { return deleted; }));
    const int open = AsyncSocket::openCount();
    p.client.close();
    AsyncSocket::pollAll();
    EXPECT_EQ(AsyncSocket::openCount(), open - 1);
}

int threadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// With no socket open, the loop's passes leave the waker alone: none is
// started, in a process of its own where no socket was ever opened, and no
// pass wakes one that is there.
TEST(NetSocketDeathTest, PassesWithoutASocketStartNoWaker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int before = threadCount();
            for (int i = 0; i < 20; ++i) AsyncSocket::pollAll();
            std::exit(threadCount() == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

class NetLoopTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frame = top("frame", {0, 0, 10, 10});
    }
    RecordingWindow* frame = nullptr;
};

TEST_F(NetLoopTest, TheLoopWakesFromItsSleepForASocketAndDeliversInThePump) {
    Pair p;
    ASSERT_TRUE(p.open());
    // Nothing else is due: the wait below only ends when the waker sees the
    // socket (or, if it never does, when the guard posts after a long while).
    std::atomic<bool> stop{false};
    std::atomic<bool> guardFired{false};
    const HWND target = frame->handle();
    std::thread guard([&, target] {
        for (int i = 0; i < 500 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!stop) {
            guardFired = true;
            postMessage(target, WM_USER, 0, 0);
        }
    });
    ASSERT_EQ(p.client.send("wake", 4), 4);
    while (p.accepted[0]->received.size() < 4 && !guardFired) {
        Ui::waitForWork();
        Ui::pump();
    }
    stop = true;
    guard.join();
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(p.accepted[0]->received, "wake");
}

// A backend may take the waker's wake-up out of its queue while the loop looks
// for input; the loop must still see that a socket is due before it sleeps.
TEST_F(NetLoopTest, ADueSocketCountsAsWorkWhateverBecameOfItsWakeUp) {
    Pair p;
    ASSERT_TRUE(p.open());
    Ui::pump();
    EXPECT_FALSE(AsyncSocket::isDue());
    ASSERT_EQ(p.client.send("due", 3), 3);
    for (int i = 0; i < 1000 && !AsyncSocket::isDue(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(AsyncSocket::isDue());
    EXPECT_TRUE(Ui::hasWork());
    Ui::pump();
    EXPECT_EQ(p.accepted[0]->received, "due");
    EXPECT_FALSE(AsyncSocket::isDue());
}

}  // namespace
}  // namespace plat::test
