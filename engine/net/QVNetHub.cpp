/*
 * Keeps the live connections in a map by number and turns what happens on them into a queue of
 * records. The listener and the connections call in through acceptOne, report and drop; the owner
 * pulls records with takeEvent after a nudge, and calls checkTimes to enforce the packet time
 * limit and retry a paused listener. The map owns the connections, so erasing an entry destroys
 * one, even in the middle of its own callback.
 */
#include "engine/net/QVNetHub.h"

#include <vector>

#include "foundation/QVTraceManager.h"
#include "platform/sys/Clock.h"
#include "platform/ui/WindowApi.h"

namespace {

// Connection numbers are never reused within a process.
uint32_t g_nextConn = 1;

uint32_t newConnId() {
    // 0 is skipped because connect returns it for failure.
    if (g_nextConn == 0) g_nextConn = 1;
    return g_nextConn++;
}

}  // namespace

class QVNetListener : public plat::AsyncSocket {
public:
    explicit QVNetListener(QVNetHub& hub) : hub_(hub) {}

protected:
    void onAccept(int error) override {
        if (!error) hub_.acceptOne();
    }

private:
    QVNetHub& hub_;
};

QVNetHub::QVNetHub(size_t maxAccepted) : maxAccepted_(maxAccepted) {}

QVNetHub::~QVNetHub() {
    notifyWindow_ = 0;
    closeAll();
}

void QVNetHub::setNotify(plat::HWND window, uint32_t message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
    // An unanswered nudge to the former window must not hold back the next one.
    nudged_ = false;
}

bool QVNetHub::listen(uint16_t port) {
    if (isListening()) return true;
    auto l = std::make_unique<QVNetListener>(*this);
    if (!l->listen(port, 5)) {
        traceOut("listen failed. port=%u,error=%s", port,
                 plat::AsyncSocket::errorText(l->lastError()).c_str());
        return false;
    }
    listener_ = std::move(l);
    return true;
}

bool QVNetHub::isListening() const {
    return listener_ && listener_->isListening();
}

uint16_t QVNetHub::listenPort() const {
    return listener_ ? listener_->localPort() : 0;
}

size_t QVNetHub::acceptedCount() const {
    size_t n = 0;
    for (auto& [id, c] : conns_)
        if (!c->outgoing()) ++n;
    return n;
}

bool QVNetHub::inPacket(uint32_t conn) const {
    auto it = conns_.find(conn);
    return it != conns_.end() && it->second->inPacket();
}

size_t QVNetHub::outgoingCount() const {
    return conns_.size() - acceptedCount();
}

void QVNetHub::acceptOne() {
    const uint32_t id = newConnId();
    auto conn = std::make_unique<QVNetConn>(*this, id, false);
    if (!listener_->accept(*conn)) {
        // Out of descriptors or similar: wait for a connection to end rather
        // than being told about the same waiting peer in every pump.
        traceOut("accept failed. error=%s",
                 plat::AsyncSocket::errorText(listener_->lastError()).c_str());
        if (!listener_->wouldBlock()) listener_->pause(true);
        return;
    }
    // The new connection is not in the map yet, so eight already there from its address make this
    // the ninth, which is refused without a record.
    size_t fromPeer = 0;
    for (auto& [cid, c] : conns_)
        if (!c->outgoing() && c->peerAddress() == conn->peerAddress()) ++fromPeer;
    if (fromPeer >= kMaxPerAddress) {
        traceOut("too many connections. peer=%s", conn->peerAddress().c_str());
        return;  // closed as it goes
    }
    QVNetEvent e;
    e.conn = id;
    e.kind = QVNetEvent::kAccepted;
    e.peer = conn->peerAddress();
    conns_[id] = std::move(conn);
    report(std::move(e));
    // No free slot: the next peers wait in the backlog.
    if (acceptedCount() >= maxAccepted_) listener_->pause(true);
}

void QVNetHub::closeAccepted() {
    // Numbers are gathered first because erasing inside the loop would invalidate its iterator. No
    // closed records are made, and records already waiting stay.
    std::vector<uint32_t> ids;
    for (auto& [id, c] : conns_)
        if (!c->outgoing()) ids.push_back(id);
    for (uint32_t id : ids) conns_.erase(id);
    listener_.reset();
}

uint32_t QVNetHub::connect(const std::string& address, uint16_t port) {
    const uint32_t id = newConnId();
    auto conn = std::make_unique<QVNetConn>(*this, id, true);
    if (!conn->connect(address, port)) {
        traceOut("connect failed. address=%s,error=%s", address.c_str(),
                 plat::AsyncSocket::errorText(conn->lastError()).c_str());
        return 0;
    }
    conns_[id] = std::move(conn);
    return id;
}

int QVNetHub::state(uint32_t conn) const {
    auto it = conns_.find(conn);
    return it == conns_.end() ? 0 : it->second->state();
}

bool QVNetHub::send(uint32_t conn, QVNetMessage& message) {
    auto it = conns_.find(conn);
    return it != conns_.end() && it->second->queue(message);
}

// Leaves no closed record, unlike drop. A listener paused for lack of slots can reopen at the next
// checkTimes.
void QVNetHub::disconnect(uint32_t conn) {
    conns_.erase(conn);
}

void QVNetHub::closeAll() {
    conns_.clear();
    listener_.reset();
    events_.clear();
}

void QVNetHub::report(QVNetEvent e) {
    // Only data is sacrificed: with no data waiting, connection records push the queue past the
    // limit rather than being lost.
    if (events_.size() >= kMaxEvents) {
        // A peer flooding faster than the owner reads: drop its oldest data.
        for (auto it = events_.begin(); it != events_.end(); ++it)
            if (it->kind == QVNetEvent::kData) {
                events_.erase(it);
                break;
            }
    }
    events_.push_back(std::move(e));
    // One nudge covers all records until the next takeEvent; if posting fails, nudged_ stays false
    // and the next record tries again.
    if (notifyWindow_ && !nudged_) nudged_ = plat::postMessage(notifyWindow_, notifyMessage_, 0, 0);
}

bool QVNetHub::takeEvent(QVNetEvent& out) {
    // The owner should take until this returns false: after taking one of three records and
    // stopping, no nudge comes for the other two until something new is reported.
    nudged_ = false;
    if (events_.empty()) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
}

void QVNetHub::drop(QVNetConn& conn, int error) {
    const uint32_t id = conn.id();
    auto it = conns_.find(id);
    if (it == conns_.end()) return;
    // A negative error ends the connection without a closed record, as onConnect needs after it
    // has reported a failed connect.
    if (error >= 0) {
        QVNetEvent e;
        e.conn = id;
        e.kind = QVNetEvent::kClosed;
        e.error = error;
        e.outgoing = conn.outgoing();
        e.peer = conn.peerAddress();
        report(std::move(e));
    }
    const bool accepted = !conn.outgoing();
    conns_.erase(it);  // conn is gone from here on
    if (accepted && listener_ && listener_->isPaused() && acceptedCount() < maxAccepted_)
        listener_->pause(false);
}

void QVNetHub::checkTimes() {
    const uint32_t now = plat::Clock::now();
    // A failed check erases its own map entry, which would break a loop over the map itself;
    // erasing one entry leaves the other pointers valid.
    std::vector<QVNetConn*> all;
    for (auto& [id, c] : conns_) all.push_back(c.get());
    // Each check may end its own connection, never another one.
    for (QVNetConn* c : all) c->checkTime(now, kPacketTimeLimitMs);
    // A listener paused for want of descriptors tries again.
    if (listener_ && listener_->isPaused() && acceptedCount() < maxAccepted_)
        listener_->pause(false);
}
