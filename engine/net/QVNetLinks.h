#pragma once
// The connections the versus session speaks through: one listener and one
// outgoing connection per player, named by numbers that are never reused.
// QVNetHub is the real one; tests link two sessions in memory.
#include <cstdint>
#include <string>

class QVNetMessage;

class QVNetLinks {
public:
    virtual ~QVNetLinks() = default;
    virtual bool listen(uint16_t port) = 0;
    virtual bool isListening() const = 0;
    // Ends the listener and every accepted connection.
    virtual void closeAccepted() = 0;
    // Starts a connect; the connection's number, 0 when it failed at once.
    virtual uint32_t connect(const std::string& address, uint16_t port) = 0;
    // 0 no such connection, 1 connect started, 2 connected.
    virtual int state(uint32_t conn) const = 0;
    // The caller keeps the message; false when it cannot be queued.
    virtual bool send(uint32_t conn, QVNetMessage& message) = 0;
    virtual void disconnect(uint32_t conn) = 0;
};
