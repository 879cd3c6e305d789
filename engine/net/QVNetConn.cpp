/*
 * Moves bytes both ways for one connection. Received bytes pass through the packet reader and the
 * parser and reach the hub as data records; messages to send become packets in a queue that flush
 * empties as far as the socket allows. Closes, and failures found here, end in the hub's drop,
 * which destroys this object, so nothing may touch a member once fail or drop has run.
 */
#include "engine/net/QVNetConn.h"

#include <cerrno>

#include "engine/net/QVNetHub.h"
#include "engine/net/QVNetMessage.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/Clock.h"

bool QVNetConn::queue(QVNetMessage& message) {
    if (!isConnected()) return false;
    std::vector<uint8_t> packet;
    if (!QVNetPacket::build(message, packet)) return false;
    // queuedBytes_ never exceeds its bound, so the subtraction cannot wrap. Headers count too:
    // three packets of the largest payload take 6291480 bytes and leave 2097128, too few for a
    // fourth of 2097160.
    if (queue_.size() >= kMaxQueuedPackets || packet.size() > kMaxQueuedBytes - queuedBytes_) {
        traceOut("send queue full. conn=%u", id_);
        return false;
    }
    queuedBytes_ += packet.size();
    queue_.push_back(std::move(packet));
    // A failure here ends the connection; the message counts as handed over.
    flush();
    return true;
}

bool QVNetConn::flush() {
    while (!queue_.empty()) {
        const std::vector<uint8_t>& front = queue_.front();
        // Resumes after the frontSent_ bytes already taken; a packet leaves the queue only when
        // its last byte is accepted.
        const long n = send(front.data() + frontSent_, front.size() - frontSent_);
        if (n < 0) {
            fail(lastError());
            return false;
        }
        frontSent_ += static_cast<size_t>(n);
        if (frontSent_ < front.size()) {
            notifySend(true);
            return true;
        }
        queuedBytes_ -= front.size();
        queue_.pop_front();
        frontSent_ = 0;
    }
    notifySend(false);
    return true;
}

bool QVNetConn::checkTime(uint32_t now, uint32_t limitMs) {
    if (reader_.checkTime(now, limitMs)) return true;
    traceOut("packet time over. conn=%u,peer=%s", id_, peerAddress().c_str());
    fail(ETIMEDOUT);
    return false;
}

void QVNetConn::onConnect(int error) {
    QVNetEvent e;
    e.conn = id_;
    e.kind = QVNetEvent::kConnected;
    e.error = error;
    e.outgoing = true;
    e.peer = peerAddress();
    if (error) {
        hub_.report(std::move(e));
        // The record says how it ended; the connection itself is gone.
        hub_.drop(*this, -1);
        return;
    }
    lastActivity_ = plat::Clock::now();
    hub_.report(std::move(e));
}

void QVNetConn::onReceive(int) {
    uint8_t buf[16384];
    size_t total = 0;
    // The bound is tested before each read, so one notice may pass it by up to 16383 bytes.
    while (total < kReadPerNotice) {
        const long n = receive(buf, sizeof buf);
        if (n == 0) return;  // the peer closed: the close notice follows
        if (n < 0) {
            if (wouldBlock()) break;
            return;  // a broken connection: the close notice follows
        }
        total += static_cast<size_t>(n);
        const uint32_t now = plat::Clock::now();
        lastActivity_ = now;
        if (!reader_.feed(buf, static_cast<size_t>(n), now)) {
            traceOut("bad packet. conn=%u,peer=%s", id_, peerAddress().c_str());
            fail(EPROTO);
            return;
        }
        std::vector<uint8_t> payload;
        // One read can complete several packets or none; a bad message also discards the packets
        // still behind it.
        while (reader_.take(payload)) {
            auto message =
                QVNetPacket::parse(payload.data(), static_cast<uint32_t>(payload.size()));
            if (!message) {
                traceOut("bad message. conn=%u,peer=%s", id_, peerAddress().c_str());
                fail(EPROTO);
                return;
            }
            // What arrives on our own outgoing connections is read and dropped.
            if (outgoing_) continue;
            QVNetEvent e;
            e.conn = id_;
            e.kind = QVNetEvent::kData;
            e.peer = peerAddress();
            e.message = std::move(message);
            hub_.report(std::move(e));
        }
    }
}

void QVNetConn::onSend(int) {
    flush();
}

// An error of 0 still produces a closed record; only a negative one suppresses it.
void QVNetConn::onClose(int error) {
    hub_.drop(*this, error);
}

void QVNetConn::fail(int error) {
    hub_.drop(*this, error);
}
