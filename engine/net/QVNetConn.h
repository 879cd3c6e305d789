#pragma once
// One TCP connection of the network hub, accepted or outgoing: it frames what
// arrives into messages (QVPacketReader, without ever waiting for bytes) and
// keeps what it sends in a queue that is finished whenever the socket can take
// more, so a partial send never splits a packet.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/net/QVNetPacket.h"
#include "platform/net/AsyncSocket.h"

class QVNetHub;
class QVNetMessage;

class QVNetConn : public plat::AsyncSocket {
public:
    // Bounds of the send queue.
    static constexpr size_t kMaxQueuedPackets = 64;
    static constexpr size_t kMaxQueuedBytes = 4 * QVNetPacket::kMaxPayload;
    // Most bytes one receive notice reads; the rest waits for the next pump.
    static constexpr size_t kReadPerNotice = 256 * 1024;

    QVNetConn(QVNetHub& hub, uint32_t id, bool outgoing)
        : hub_(hub), id_(id), outgoing_(outgoing) {}

    uint32_t id() const { return id_; }
    bool outgoing() const { return outgoing_; }
    // 1 connect started, 2 connected.
    int state() const { return isConnected() ? 2 : 1; }
    // False when not connected, the message has no packet, or the queue is full.
    bool queue(QVNetMessage& message);
    size_t queuedPackets() const { return queue_.size(); }
    // Ends the connection when a started packet is older than limitMs.
    bool checkTime(uint32_t now, uint32_t limitMs);
    uint32_t lastActivity() const { return lastActivity_; }
    bool inPacket() const { return reader_.inPacket(); }

protected:
    void onConnect(int error) override;
    void onReceive(int error) override;
    void onSend(int error) override;
    void onClose(int error) override;

private:
    // False when the connection broke (and this object is gone).
    bool flush();
    void fail(int error);

    QVNetHub& hub_;
    uint32_t id_;
    bool outgoing_;
    QVPacketReader reader_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t frontSent_ = 0;
    size_t queuedBytes_ = 0;
    uint32_t lastActivity_ = 0;
};
