#pragma once
// The engine's sockets for network play: one listener with room for 1024
// accepted connections, the outgoing connections, and the records of what
// happened on them (QVNetEvent), which the owner takes one by one. When a
// record is queued, the hub posts one nudge message to the owner's window.
// Everything runs on the user-interface thread and never waits.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/net/QVNetConn.h"
#include "engine/net/QVNetEvent.h"
#include "engine/net/QVNetLinks.h"
#include "platform/ui/Types.h"

class QVNetListener;

class QVNetHub : public QVNetLinks {
public:
    static constexpr uint16_t kPort = 1742;
    static constexpr size_t kMaxAccepted = 1024;
    // More accepted connections than this from one address are closed at once,
    // so one host cannot take every slot.
    static constexpr size_t kMaxPerAddress = 8;
    // A started packet must end within this time.
    static constexpr uint32_t kPacketTimeLimitMs = 10000;
    // Records waiting for the owner; beyond this the oldest data is dropped.
    static constexpr size_t kMaxEvents = 4096;

    // maxAccepted: the listener's slots (tests use fewer).
    explicit QVNetHub(size_t maxAccepted = kMaxAccepted);
    ~QVNetHub() override;
    QVNetHub(const QVNetHub&) = delete;
    QVNetHub& operator=(const QVNetHub&) = delete;

    void setNotify(plat::HWND window, uint32_t message);

    bool listen(uint16_t port) override;
    bool isListening() const override;
    uint16_t listenPort() const;
    // Ends the listener and every accepted connection.
    void closeAccepted() override;
    // Starts a connect; the connection's number, 0 when it failed at once.
    uint32_t connect(const std::string& address, uint16_t port) override;
    // 0 no such connection, 1 connect started, 2 connected.
    int state(uint32_t conn) const override;
    bool send(uint32_t conn, QVNetMessage& message) override;
    void disconnect(uint32_t conn) override;
    // Ends everything.
    void closeAll();

    bool takeEvent(QVNetEvent& out);
    size_t eventCount() const { return events_.size(); }
    // Ends connections whose started packet is over its time limit.
    void checkTimes();
    size_t acceptedCount() const;
    // True while a packet has begun on conn and not ended.
    bool inPacket(uint32_t conn) const;
    size_t outgoingCount() const;

private:
    friend class QVNetConn;
    friend class QVNetListener;
    void report(QVNetEvent e);
    // A connection ended: its record, then the object goes.
    void drop(QVNetConn& conn, int error);
    void acceptOne();

    std::unique_ptr<QVNetListener> listener_;
    std::map<uint32_t, std::unique_ptr<QVNetConn>> conns_;
    std::deque<QVNetEvent> events_;
    uint32_t nextId_ = 1;
    size_t maxAccepted_;
    plat::HWND notifyWindow_ = 0;
    uint32_t notifyMessage_ = 0;
    bool nudged_ = false;
};
