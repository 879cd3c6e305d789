// The player list from the game's server, end to end: the versus window
// opens, the request goes to a local HTTP server on a worker thread, and when
// it has ended the reply becomes the list - or, for an error status, a reply
// too long or a server that never answers, one error box, shown only then.
// A reply without the list's form gives no players and no box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/tests/support/NetPlayFixture.h"
#include "platform/tests/support/LocalHttpServer.h"

namespace {

using plat::test::LocalHttpServer;

struct ListCase {
    const char* name;
    const char* status;  // null: the server never answers
    std::string body;
    std::vector<std::string> names;  // the players listed
    const char* box;                 // the start of the error box's text; null: none
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class NetPlayerListTest : public NetPlayFixture, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        NetPlayFixture::SetUp();
        ASSERT_TRUE(server.start());
        engine().setPlayerListUrl(server.url("/cgi/players"));
    }
    void TearDown() override {
        server.stop();
        NetPlayFixture::TearDown();
    }
    // Waits for the worker thread (never for a set time), then lets its
    // message in.
    void waitForTheRequest() {
        for (int i = 0; i < 1200 && play().requestRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_FALSE(play().requestRunning());
        pump();
    }

    LocalHttpServer server;
};

TEST_P(NetPlayerListTest, TheReplyBecomesTheListOrOneBoxOnceTheRequestHasEnded) {
    const ListCase& c = GetParam();
    if (c.status)
        server.setReply({LocalHttpServer::reply(c.status, c.body)});
    else
        server.setSilent(true);
    play().setHttpTimeLimit(1000);
    ASSERT_TRUE(play().open());
    // The window works while the request is under way; no box can come
    // before it has ended.
    for (int i = 0; i < 1200 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    for (int i = 0; i < 3; ++i) {
        pump();
        const bool running = play().requestRunning();
        EXPECT_TRUE(boxes.empty() || !running) << "a box while the request ran";
    }
    waitForTheRequest();
    for (int i = 0; i < 3; ++i) pump();

    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.rfind("POST /cgi/players HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4),
              "Mode%3D1%0AGameName%3Dqvs%0Agameid%3D");

    std::vector<std::string> names;
    for (const QVNetPlayer& p : session().players()) names.push_back(p.name);
    EXPECT_EQ(names, c.names);
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
    } else {
        EXPECT_TRUE(boxes.empty()) << boxes[0];
    }
    // The window still works: it is at its list.
    EXPECT_EQ(session().status(), QVNetSession::kPlayerList);
}

const std::string kList = "<html>\n<body>\nalice,10.1.2.3\nbob,10.1.2.4\n</body>\n</html>\n";

INSTANTIATE_TEST_SUITE_P(
    Replies, NetPlayerListTest,
    ::testing::Values(
        ListCase{"List", "200 OK", kList, {"alice", "bob"}, nullptr},
        ListCase{"ErrorStatus", "500 Internal Server Error", kList, {}, "HTTP status 500"},
        ListCase{"Malformed", "200 OK", "alice,10.1.2.3\nbob,10.1.2.4\n", {}, nullptr},
        ListCase{"Oversized", "200 OK", std::string(3u << 20, 'x'), {}, "reply too long"},
        ListCase{"NeverAnswers", nullptr, "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
