// A hostile peer for a running game's network play. It listens on the fixed
// port as a player the game lists (so the game connects to it), checks after
// every attack that the game still answers a status request within 100 ms on
// the user-interface thread's behalf, and attacks with: a header and then
// nothing, a header with a huge length, garbage, a close in the middle of a
// packet, thousands of connections from many addresses, answers and start
// answers from a player that is not the target, and a variable message that
// names variables the game's exchange does not list.
//
//   qv_hostile_peer GAME TARGET OTHER FIRST_FLOOD FLOOD_COUNT
// GAME is the game's address, TARGET and OTHER addresses of this host that the
// game lists, FIRST_FLOOD the first of FLOOD_COUNT further addresses of this
// host (consecutive) from which the flood comes. Exit status 0 when the game
// held out; otherwise a line on standard error says what failed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/QVNetMessage.h"
#include "engine/net/QVNetPacket.h"

namespace {

constexpr uint16_t kPort = 1742;
// The game must answer a status request within this time.
constexpr int kAnswerLimitMs = 100;
constexpr int kFloodConnections = 3000;

uint32_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "hostile peer: %s\n", what.c_str());
    std::exit(1);
}

sockaddr_in addressOf(const std::string& dotted, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (inet_pton(AF_INET, dotted.c_str(), &a.sin_addr) != 1) fail("bad address " + dotted);
    return a;
}

std::string dottedOf(uint32_t networkOrder) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = networkOrder;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// A connection to the game from one of this host's addresses; blocking.
int connectFrom(const std::string& from, const std::string& game, bool wait = true) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail(std::string("socket: ") + std::strerror(errno));
    sockaddr_in local = addressOf(from, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        fail("bind " + from + ": " + std::strerror(errno));
    if (!wait) fcntl(fd, F_SETFL, O_NONBLOCK);
    sockaddr_in to = addressOf(game, kPort);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
        fail("connect from " + from + ": " + std::strerror(errno));
    return fd;
}

void sendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) fail(std::string("send: ") + std::strerror(errno));
        at += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> packetOf(QVNetMessage& m) {
    std::vector<uint8_t> out;
    if (!QVNetPacket::build(m, out)) fail("could not build a packet");
    return out;
}

std::vector<uint8_t> header(uint32_t length) {
    std::vector<uint8_t> h = {'q', 'v', 's', 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return h;
}

// The game's own connections to this host, by the address of ours it called.
class Inbox {
public:
    explicit Inbox(int listener) : listener_(listener) {}

    // Reads whatever has come, for at most ms; true when something arrived.
    bool pump(int ms) {
        std::vector<pollfd> set = {{listener_, POLLIN, 0}};
        for (auto& [fd, c] : conns_) set.push_back({fd, POLLIN, 0});
        if (::poll(set.data(), set.size(), ms) <= 0) return false;
        if (set[0].revents & POLLIN) {
            sockaddr_in local{};
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            socklen_t len = sizeof local;
            if (fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0)
                conns_[fd].to = dottedOf(local.sin_addr.s_addr);
        }
        for (size_t i = 1; i < set.size(); ++i) {
            if (!set[i].revents) continue;
            Conn& c = conns_[set[i].fd];
            uint8_t buf[65536];
            const ssize_t n = ::recv(set[i].fd, buf, sizeof buf, 0);
            if (n <= 0) {
                c.closed = true;
                ::close(set[i].fd);
                continue;
            }
            if (!c.reader.feed(buf, static_cast<size_t>(n), nowMs()))
                fail("the game sent a malformed stream to " + c.to);
            std::vector<uint8_t> payload;
            while (c.reader.take(payload)) {
                auto m = QVNetPacket::parse(payload.data(), static_cast<uint32_t>(payload.size()));
                if (!m) fail("the game sent a message that does not read");
                received_[c.to].push_back(std::move(m));
            }
        }
        std::erase_if(conns_, [](const auto& e) { return e.second.closed; });
        return true;
    }

    bool connectedTo(const std::string& to) const {
        for (const auto& [fd, c] : conns_)
            if (c.to == to) return true;
        return false;
    }

    // The next message of code for to, within ms; null when none came.
    std::unique_ptr<QVNetMessage> wait(const std::string& to, int code, int ms) {
        const uint32_t end = nowMs() + static_cast<uint32_t>(ms);
        for (;;) {
            auto& list = received_[to];
            for (auto it = list.begin(); it != list.end(); ++it) {
                if ((*it)->code() != code) continue;
                auto m = std::move(*it);
                list.erase(it);
                return m;
            }
            const uint32_t now = nowMs();
            if (now >= end) return nullptr;
            pump(static_cast<int>(end - now));
        }
    }

    void forget(const std::string& to) { received_[to].clear(); }

private:
    struct Conn {
        std::string to;
        QVPacketReader reader;
        bool closed = false;
    };
    int listener_;
    std::map<int, Conn> conns_;
    std::map<std::string, std::vector<std::unique_ptr<QVNetMessage>>> received_;
};

struct Report {
    int status = 0;
    std::string opponent;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s GAME TARGET OTHER FIRST_FLOOD FLOOD_COUNT\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const std::string target = argv[2];
    const std::string other = argv[3];
    const uint32_t firstFlood = ntohl(addressOf(argv[4], 0).sin_addr.s_addr);
    const int floodAddresses = std::atoi(argv[5]);

    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in any = addressOf("0.0.0.0", kPort);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
        ::listen(listener, 16) != 0)
        fail(std::string("listen: ") + std::strerror(errno));
    std::printf("listening\n");
    std::fflush(stdout);

    Inbox inbox(listener);
    const uint32_t setupEnd = nowMs() + 30000;
    while (!(inbox.connectedTo(target) && inbox.connectedTo(other)) && nowMs() < setupEnd)
        inbox.pump(100);
    if (!inbox.connectedTo(target) || !inbox.connectedTo(other))
        fail("the game did not connect to both listed addresses");

    // Our side of the talk: the target's connection and the other player's.
    const int talk = connectFrom(target, game);
    const int otherTalk = connectFrom(other, game);
    std::vector<int> kept;

    int probes = 0;
    auto probe = [&](const char* after) {
        inbox.forget(target);
        auto ask = QVNetMessage::make(QVNetMessage::kStatusRequest, "hostile", nullptr);
        sendAll(talk, packetOf(*ask));
        auto answer = inbox.wait(target, QVNetMessage::kStatusReport, kAnswerLimitMs);
        if (!answer) fail(std::string("no status answer within 100 ms after ") + after);
        ++probes;
        return Report{answer->getIntValue(QVNetMessage::kStatus),
                      answer->textOf(QVNetMessage::kOpponent)};
    };
    // The first report may wait for the game's connect back to finish.
    for (int i = 0; i < 50; ++i) {
        inbox.forget(target);
        auto ask = QVNetMessage::make(QVNetMessage::kStatusRequest, "hostile", nullptr);
        sendAll(talk, packetOf(*ask));
        if (inbox.wait(target, QVNetMessage::kStatusReport, 200)) break;
        if (i == 49) fail("the game never answered a status request");
    }
    if (probe("setting up").status != 1) fail("the game is not at its player list");

    // Broken streams, each on a connection of its own.
    {
        const int c = connectFrom(other, game);
        sendAll(c, header(100));
        kept.push_back(c);  // stays open, the packet never ends
        probe("a header and then nothing");
    }
    {
        const int c = connectFrom(other, game);
        sendAll(c, header(0x7FFFFFFF));
        kept.push_back(c);
        probe("a header with a huge length");
    }
    {
        const int c = connectFrom(other, game);
        std::vector<uint8_t> junk(70000);
        for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 7919 + 13);
        sendAll(c, junk);
        kept.push_back(c);
        probe("garbage");
    }
    {
        const int c = connectFrom(other, game);
        auto m = QVNetMessage::make(QVNetMessage::kStatusReport, "half", nullptr);
        std::vector<uint8_t> bytes = packetOf(*m);
        bytes.resize(bytes.size() / 2);
        sendAll(c, bytes);
        ::close(c);
        probe("a close in the middle of a packet");
    }

    // The flood: connections from many addresses, all held open at once.
    std::vector<int> flood;
    for (int i = 0; i < kFloodConnections; ++i) {
        const std::string from =
            dottedOf(htonl(firstFlood + static_cast<uint32_t>(i % floodAddresses)));
        flood.push_back(connectFrom(from, game, false));
        if (i % 500 == 499) probe("a part of the flood");
    }
    // Wait until every connect has ended one way or the other, answering all the while.
    {
        std::vector<pollfd> set;
        for (int fd : flood) set.push_back({fd, POLLOUT, 0});
        const uint32_t end = nowMs() + 20000;
        size_t done = 0;
        while (done < set.size() && nowMs() < end) {
            ::poll(set.data(), set.size(), 50);
            done = 0;
            for (auto& p : set)
                if (p.revents || p.fd < 0) {
                    ++done;
                    p.fd = -1;
                }
            probe("the flood's connects");
        }
        // Bytes on each: a header that never ends.
        const std::vector<uint8_t> h = header(50);
        for (int fd : flood) (void)!::send(fd, h.data(), h.size(), MSG_NOSIGNAL);
    }
    probe("thousands of connections");
    for (int fd : flood) ::close(fd);
    probe("the flood's end");

    // A yes answer from a player the game never asked.
    {
        auto m = QVNetMessage::make(QVNetMessage::kGameAnswer, "other", nullptr);
        m->addInt(QVNetMessage::kMode, 1);
        sendAll(otherTalk, packetOf(*m));
        if (probe("an answer nobody asked for").status != 1)
            fail("an answer nobody asked for started a game");
    }

    // Now the game proper, with the target asking for a game without a question.
    {
        auto ask = QVNetMessage::make(QVNetMessage::kGameRequest, "hostile", nullptr);
        ask->addInt(QVNetMessage::kMode, 2);
        sendAll(talk, packetOf(*ask));
        auto answer = inbox.wait(target, QVNetMessage::kGameAnswer, 5000);
        if (!answer || answer->getIntValue(QVNetMessage::kMode) != 1)
            fail("the game did not accept the request");
        auto theirs = inbox.wait(target, QVNetMessage::kVarSync, 5000);
        if (!theirs) fail("the game did not send its variables");
    }
    // Start answers and game answers from the other player change nothing.
    {
        auto start = QVNetMessage::make(QVNetMessage::kGameStartAnswer, "other", nullptr);
        sendAll(otherTalk, packetOf(*start));
        auto yes = QVNetMessage::make(QVNetMessage::kGameAnswer, "other", nullptr);
        yes->addInt(QVNetMessage::kMode, 1);
        sendAll(otherTalk, packetOf(*yes));
        const Report r = probe("codes 12 and 22 from a player that is not the target");
        if (r.status != 4 || r.opponent != "hostile")
            fail("codes 12 and 22 from the other player moved the game: status " +
                 std::to_string(r.status) + ", opponent " + r.opponent);
    }
    // Our variables: the one the game lists and two it does not.
    {
        auto m = QVNetMessage::make(QVNetMessage::kVarSync, "hostile", nullptr);
        const char* pairs[][2] = {{"$a", "from-hostile"}, {"$evil", "hacked"}, {"$own", "hacked"}};
        m->addInt(QVNetMessage::kSyncCount, 3);
        for (int i = 0; i < 3; ++i) {
            m->addText(QVNetMessage::kSyncName + 100 * i, pairs[i][0]);
            m->addText(QVNetMessage::kSyncValue + 100 * i, pairs[i][1]);
        }
        sendAll(talk, packetOf(*m));
        probe("the variables");
    }
    for (int fd : kept) ::close(fd);
    probe("the end");
    std::printf("held out: %d answers\n", probes);
    return 0;
}
