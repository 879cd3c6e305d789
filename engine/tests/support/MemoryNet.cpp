#include "engine/tests/support/MemoryNet.h"

#include <cerrno>

#include "engine/net/QVNetPacket.h"

uint32_t MemoryLinks::connect(const std::string& address, uint16_t) {
    const uint32_t id = net_.newId();
    conns[id] = {address, 1};
    QVNetEvent e;
    e.conn = id;
    e.kind = QVNetEvent::kConnected;
    e.outgoing = true;
    e.peer = address;
    MemoryLinks* to = net_.linksAt(address);
    e.error = to && to->listening ? 0 : ECONNREFUSED;
    if (e.error == 0)
        conns[id].state = 2;
    else
        conns[id].state = 0;
    inbox.push_back(std::move(e));
    return id;
}

int MemoryLinks::state(uint32_t conn) const {
    auto it = conns.find(conn);
    return it == conns.end() ? 0 : it->second.state;
}

bool MemoryLinks::send(uint32_t conn, QVNetMessage& message) {
    auto it = conns.find(conn);
    if (it == conns.end() || it->second.state != 2) return false;
    MemoryLinks* to = net_.linksAt(it->second.to);
    if (!to || !to->listening) return false;
    std::vector<uint8_t> packet;
    if (!QVNetPacket::build(message, packet)) return false;
    QVNetEvent e;
    e.conn = 0;
    e.kind = QVNetEvent::kData;
    e.peer = address_;
    e.message = QVNetPacket::parse(packet.data() + QVNetPacket::kHeaderSize,
                                   static_cast<uint32_t>(packet.size() - QVNetPacket::kHeaderSize));
    sent.push_back({it->second.to, message.code()});
    to->inbox.push_back(std::move(e));
    return true;
}

MemoryGame::MemoryGame(MemoryNet& net, const std::string& a, const std::string& gameId)
    : address(a), links(net, a), session(links, site, gameId) {}

MemoryGame& MemoryNet::add(const std::string& address, const std::string& gameId) {
    games_.push_back(std::make_unique<MemoryGame>(*this, address, gameId));
    return *games_.back();
}

MemoryLinks& MemoryNet::addLinks(const std::string& address,
                                 std::function<void(QVNetEvent&)> deliver) {
    endpoints_.push_back(
        {address, std::make_unique<MemoryLinks>(*this, address), std::move(deliver)});
    return *endpoints_.back().links;
}

MemoryLinks* MemoryNet::linksAt(const std::string& address) {
    if (MemoryGame* g = at(address)) return &g->links;
    for (auto& e : endpoints_)
        if (e.address == address) return e.links.get();
    return nullptr;
}

MemoryGame* MemoryNet::at(const std::string& address) {
    for (auto& g : games_)
        if (g->address == address) return g.get();
    return nullptr;
}

bool MemoryNet::run() {
    for (int round = 0; round < 10000; ++round) {
        bool moved = false;
        for (auto& g : games_) {
            if (g->site.replayDue) {
                g->site.replayDue = false;
                g->session.replay();
                moved = true;
                continue;
            }
            if (g->links.inbox.empty()) continue;
            QVNetEvent e = std::move(g->links.inbox.front());
            g->links.inbox.pop_front();
            g->session.handle(e);
            moved = true;
        }
        for (auto& ep : endpoints_) {
            if (ep.links->inbox.empty()) continue;
            QVNetEvent e = std::move(ep.links->inbox.front());
            ep.links->inbox.pop_front();
            ep.deliver(e);
            moved = true;
        }
        if (!moved) return true;
    }
    return false;
}

bool MemoryNet::idle() const {
    for (auto& g : games_)
        if (g->site.replayDue || !g->links.inbox.empty()) return false;
    for (auto& ep : endpoints_)
        if (!ep.links->inbox.empty()) return false;
    return true;
}

void MemoryNet::breakLink(const std::string& from, const std::string& to) {
    MemoryGame* g = at(from);
    if (!g) return;
    for (auto it = g->links.conns.begin(); it != g->links.conns.end(); ++it) {
        if (it->second.to != to) continue;
        QVNetEvent e;
        e.conn = it->first;
        e.kind = QVNetEvent::kClosed;
        e.outgoing = true;
        e.peer = to;
        g->links.conns.erase(it);
        g->links.inbox.push_back(std::move(e));
        return;
    }
}

void MemoryNet::inject(const std::string& to, const std::string& fromAddress,
                       std::unique_ptr<QVNetMessage> m) {
    MemoryGame* g = at(to);
    if (!g) return;
    QVNetEvent e;
    e.kind = QVNetEvent::kData;
    e.peer = fromAddress;
    e.message = std::move(m);
    g->links.inbox.push_back(std::move(e));
}

std::unique_ptr<QVNetMessage> varSync(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto m = QVNetMessage::make(QVNetMessage::kVarSync, nullptr, nullptr);
    m->addInt(QVNetMessage::kSyncCount, static_cast<int>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        m->addText(QVNetMessage::kSyncName + 100 * static_cast<int>(i), pairs[i].first.c_str());
        m->addText(QVNetMessage::kSyncValue + 100 * static_cast<int>(i), pairs[i].second.c_str());
    }
    return m;
}

std::unique_ptr<QVNetMessage> priority(int value) {
    auto m = QVNetMessage::make(QVNetMessage::kPrioritySync, nullptr, nullptr);
    m->addInt(QVNetMessage::kPriority, value);
    return m;
}

std::unique_ptr<QVNetMessage> withData(int code, const std::string& bytes) {
    auto m = QVNetMessage::make(code, nullptr, nullptr);
    QVDataBlob b;
    b.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    b.size = static_cast<uint32_t>(bytes.size());
    m->setBinary(b);
    return m;
}
