// A hostile peer for a running game's network play. It listens on the fixed
// port as a player the game lists (so the game connects to it), checks after
// every attack that the game still answers a status request at once (its
// user-interface thread never waits for a peer), and attacks with: a header
// and then nothing, a header with a huge length, garbage, a close in the
// middle of a packet, thousands of connections from many addresses, answers
// and start answers from a player that is not the target, a variable message
// that names variables the game's exchange does not list, and game data that
// names the game's built-in variables, comes from a player that is not the
// target, or holds more items than a block may store.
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

#include "engine/data/QVDataBlob.h"
#include "engine/net/QVNetMessage.h"
#include "engine/net/QVNetPacket.h"
#include "engine/net/QVNetVars.h"

namespace {

constexpr uint16_t kPort = 1742;
// The game must answer a status request within this time: far below the
// limit of a started packet (10 s), for which a game that waited on a peer
// would stop answering, and far above what a busy machine's scheduling takes.
constexpr int kAnswerLimitMs = 2000;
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

// A block of game data: text items (name, value) as a network statement packs them.
std::vector<uint8_t> block(const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<uint8_t> out;
    auto word = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    word(static_cast<uint32_t>(items.size()));
    for (const auto& [name, value] : items) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        word(0);
        word(static_cast<uint32_t>(value.size() + 1));
        out.insert(out.end(), value.begin(), value.end());
        out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> gameData(int code, const char* sender,
                              const std::vector<std::pair<std::string, std::string>>& items) {
    auto m = QVNetMessage::make(code, sender, nullptr);
    std::vector<uint8_t> bytes = block(items);
    QVDataBlob b;
    b.data = bytes.data();
    b.size = static_cast<uint32_t>(bytes.size());
    m->setBinary(b);
    return packetOf(*m);
}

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
        if (!answer)
            fail(std::string("no status answer within ") + std::to_string(kAnswerLimitMs) +
                 " ms after " + after);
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
    // The priorities: the game's, then ours, lower, so that the game is the
    // higher side and holds its start until ours comes.
    {
        if (!inbox.wait(target, QVNetMessage::kPrioritySync, 5000))
            fail("the game did not send its priority");
        auto m = QVNetMessage::make(QVNetMessage::kPrioritySync, "hostile", nullptr);
        m->addInt(QVNetMessage::kPriority, 1);
        sendAll(talk, packetOf(*m));
        probe("the priority");
    }
    // Our start: the game's own start variable, and its built-ins, which no
    // peer may write, and a name it does not have, which it must not make.
    {
        sendAll(talk, gameData(QVNetMessage::kGameStart, "hostile",
                               {{"$start", "from-hostile"},
                                {"$LastErrNo", "99"},
                                {"$LastSelection", "7"},
                                {"$LastSaveTime02", "forged"},
                                {"$created", "x"}}));
        if (!inbox.wait(target, QVNetMessage::kGameStartAnswer, 5000))
            fail("the game did not answer our start");
        probe("the start");
    }
    // Game data from the player that is not the target writes nothing.
    sendAll(otherTalk,
            gameData(QVNetMessage::kGameData, "other", {{"$own", "hacked"}, {"$data", "hacked"}}));
    probe("game data from a player that is not the target");
    // Game data from the target with more items than a block stores: the
    // first one counts, the one past the bound does not.
    {
        std::vector<std::pair<std::string, std::string>> items = {{"$data", "from-game-data"},
                                                                  {"$LastErrNo", "98"},
                                                                  {"$LastSelection", "6"},
                                                                  {"$LastSaveTime02", "forged"}};
        while (items.size() < kMaxNetItems) items.push_back({"$pad", "x"});
        items.push_back({"$evil", "hacked"});
        sendAll(talk, gameData(QVNetMessage::kGameData, "hostile", items));
        probe("game data with too many items");
    }
    for (int fd : kept) ::close(fd);
    probe("the end");
    std::printf("held out: %d answers\n", probes);
    return 0;
}
