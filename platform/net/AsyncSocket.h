#pragma once
// A non-blocking IPv4 TCP socket whose notifications arrive on the
// user-interface thread: each pump of the message loop polls every open socket
// without waiting and calls the notification that is due (accept, connect,
// receive, send, close). No call here ever blocks.
//
// Receive notices repeat while unread bytes are there, so a handler may read
// only part of them and be called again on the next pump. A socket may be
// deleted inside its own notification.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Api.h"

namespace plat {

class PLAT_API AsyncSocket {
public:
    AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;
    virtual ~AsyncSocket();

    // Binds every local address on port (address reuse on) and listens.
    bool listen(uint16_t port, int backlog);
    // Starts a connect to a dotted IPv4 address; true when it started (onConnect
    // tells how it ended), false with lastError set when it failed at once.
    bool connect(const std::string& dottedAddress, uint16_t port);
    // Takes the next waiting connection into into, which must not be open.
    bool accept(AsyncSocket& into);
    // Bytes read (> 0); 0 when the peer has closed; -1 on an error, which is
    // wouldBlock() when nothing is there now.
    long receive(void* buffer, size_t size);
    // Bytes the socket took (>= 0, fewer when its buffer is full); -1 on error.
    long send(const void* data, size_t size);
    // Asks for onSend each time the socket can take more bytes.
    void notifySend(bool on);
    // Holds every notice back while on (a listener whose connections have no
    // room waits, and its peers wait in the backlog).
    void pause(bool on);
    bool isPaused() const { return paused_; }
    void close();

    bool isOpen() const { return fd_ >= 0; }
    bool isConnected() const { return connected_; }
    bool isListening() const { return listening_; }
    int lastError() const { return error_; }
    bool wouldBlock() const;
    // The peer of a connected or accepted socket: dotted text and the four
    // bytes as they lie in memory (network order).
    const std::string& peerAddress() const { return peerText_; }
    uint32_t peerIpv4() const { return peerIpv4_; }
    // The local port of an open socket (the one picked for a listen on 0).
    uint16_t localPort() const;
    // A serial number that no other socket of the process ever had.
    uint64_t serial() const { return serial_; }

    // The system's text for an error code (at most 255 bytes).
    static std::string errorText(int code);

    // Every open socket's due notification, once; answers how many were called.
    // The message loop calls it in each pump; tools without a loop may too.
    static int pollAll();
    // True from the moment the waker finds a socket due until the next
    // pollAll: the loop checks it before it sleeps, since its backend may
    // have swallowed the wake-up while it looked for input.
    static bool isDue();
    // Blocks up to ms real milliseconds until a socket has something due.
    // For tools and tests that drive sockets without a message loop.
    static bool waitAny(uint32_t ms);
    static int openCount();

protected:
    virtual void onAccept(int /*error*/) {}
    virtual void onConnect(int /*error*/) {}
    virtual void onReceive(int /*error*/) {}
    virtual void onSend(int /*error*/) {}
    // The peer closed or the connection broke; the socket is still open.
    virtual void onClose(int /*error*/) {}

private:
    friend class SocketPoller;
    bool open();
    void adopt(int fd);
    short interest() const;
    // Called by the poller with the poll result bits.
    void handle(short revents);

    int fd_ = -1;
    int error_ = 0;
    bool listening_ = false;
    bool connecting_ = false;
    bool connected_ = false;
    bool wantSend_ = false;
    bool paused_ = false;
    bool closeSeen_ = false;
    std::string peerText_;
    uint32_t peerIpv4_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace plat
