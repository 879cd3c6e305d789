// The HTTP request against a local server on 127.0.0.1: what goes on the wire
// (request line, headers, body), whole replies however they arrive, the
// limits, and the worker-thread job that posts its end to a window.
#include <string>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/sys/Clock.h"
#include "support/LocalHttpServer.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

HttpRequest formPost(const std::string& body) {
    HttpRequest r;
    r.verb = "POST";
    r.body = body;
    r.agent = "rupo_app";
    r.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: text/*"};
    return r;
}

class NetHttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    LocalHttpServer server;
};

TEST_F(NetHttpTest, PostSendsHttp11RequestLineHeadersAndTheBodyAsGiven) {
    server.setReply({LocalHttpServer::reply("200 OK", "<body>\nx\n</body>")});
    HttpReply reply;
    const std::string body = "Mode%3D1%0AGameName%3Dqvs";
    ASSERT_TRUE(httpRequest(server.url("/cgi/list?x=1"), formPost(body), reply)) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "<body>\nx\n</body>");
    const std::vector<std::string> got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    const std::string& req = got[0];
    EXPECT_EQ(req.rfind("POST /cgi/list?x=1 HTTP/1.1\r\n", 0), 0u) << req;
    for (const char* line :
         {"\r\nContent-Type: application/x-www-form-urlencoded\r\n", "\r\nAccept: text/*\r\n",
          "\r\nUser-Agent: rupo_app\r\n", "\r\nContent-Length: 25\r\n"})
        EXPECT_NE(req.find(line), std::string::npos) << line << " in " << req;
    EXPECT_EQ(req.find("Expect:"), std::string::npos);
    EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4), body);
}

TEST_F(NetHttpTest, RepliesAreReadWholeHoweverTheyArrive) {
    const std::string longBody(300000, 'L');
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        uint32_t pause;
        std::string body;
    };
    const std::string slow = LocalHttpServer::reply("200 OK", "<body>\nslow\nreply\n</body>");
    const std::vector<Case> cases = {
        {"without body tag",
         {LocalHttpServer::reply("200 OK", "no players here")},
         0,
         "no players here"},
        {"empty", {LocalHttpServer::reply("200 OK", "")}, 0, ""},
        {"slow, in pieces",
         {slow.substr(0, 20), slow.substr(20, 40), slow.substr(60)},
         150,
         "<body>\nslow\nreply\n</body>"},
        {"long", {LocalHttpServer::reply("200 OK", longBody)}, 0, longBody},
        {"error status", {LocalHttpServer::reply("404 Not Found", "gone")}, 0, "gone"},
    };
    for (const Case& c : cases) {
        server.setReply(c.chunks, c.pause);
        HttpReply reply;
        ASSERT_TRUE(httpRequest(server.url(), formPost("a"), reply))
            << c.name << ": " << reply.error;
        EXPECT_EQ(reply.body, c.body) << c.name;
    }
}

TEST_F(NetHttpTest, LimitsEndTheRequestWithAnError) {
    HttpReply reply;
    server.setReply({LocalHttpServer::reply("200 OK", std::string(5000, 'x'))});
    HttpRequest small = formPost("a");
    small.maxReplyBytes = 1000;
    EXPECT_FALSE(httpRequest(server.url(), small, reply));
    EXPECT_EQ(reply.error, "reply too long");
    EXPECT_TRUE(reply.body.empty());

    server.setSilent(true);
    HttpRequest impatient = formPost("a");
    impatient.timeoutMs = 300;
    EXPECT_FALSE(httpRequest(server.url(), impatient, reply));
    EXPECT_FALSE(reply.error.empty());
}

TEST_F(NetHttpTest, BadInputIsRefusedBeforeAnythingIsSent) {
    HttpReply reply;
    HttpRequest injected = formPost("a");
    injected.headers.push_back("X-A: 1\r\nX-Injected: 2");
    EXPECT_FALSE(httpRequest(server.url(), injected, reply));
    EXPECT_FALSE(httpRequest("file:///etc/passwd", formPost("a"), reply));
    EXPECT_FALSE(httpRequest("not a url", formPost("a"), reply));
    EXPECT_TRUE(server.requests().empty());
}

TEST(NetHttpRefusedTest, NoServerFails) {
    LocalHttpServer gone;
    ASSERT_TRUE(gone.start());
    const std::string url = gone.url();
    gone.stop();  // nobody listens on that port now
    HttpReply reply;
    EXPECT_FALSE(httpRequest(url, formPost("a"), reply));
    EXPECT_FALSE(reply.error.empty());
}

class NetHttpJobTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        frame = top("frame", {0, 0, 10, 10});
    }
    RecordingWindow* frame = nullptr;
};

TEST_F(NetHttpJobTest, TheJobPostsItsEndToTheWindowAndHandsOverTheReply) {
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.setReply({LocalHttpServer::reply("200 OK", "<body>\na\nb\n</body>")});
    const UINT kDone = WM_USER + 9;
    HttpJob job;
    ASSERT_TRUE(job.start(server.url(), formPost("a"), frame->handle(), kDone, 7));
    EXPECT_FALSE(job.start(server.url(), formPost("a"), frame->handle(), kDone, 7) &&
                 job.isRunning());
    bool seen = false;
    frame->hook = [&](UINT msg, WPARAM wp, LPARAM, bool& handled) -> LRESULT {
        if (msg == kDone && wp == 7) seen = handled = true;
        return 0;
    };
    for (int i = 0; i < 200 && !seen; ++i) {
        Ui::waitForWork();
        Ui::pump();
    }
    ASSERT_TRUE(seen);
    HttpReply reply;
    EXPECT_TRUE(job.take(reply));
    EXPECT_EQ(reply.body, "<body>\na\nb\n</body>");
}

}  // namespace
}  // namespace plat::test
