#include "platform/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/MessageQueue.h"

namespace plat {

// Every open socket by serial (user-interface thread), and a waker thread that
// sleeps in poll() on the same descriptors, so the message loop can sleep in
// its backend and still wake when a socket has something due. The waker only
// wakes the loop; all socket calls and notifications stay on the loop's thread.
class SocketPoller {
public:
    static SocketPoller& instance() {
        // Never destroyed: the waker thread runs for the life of the process.
        static SocketPoller* p = new SocketPoller;
        return *p;
    }

    void add(AsyncSocket* s) {
        sockets_[s->serial_] = s;
        changed();
    }
    void remove(AsyncSocket* s) {
        sockets_.erase(s->serial_);
        changed();
    }
    AsyncSocket* find(uint64_t serial) const {
        auto it = sockets_.find(serial);
        return it == sockets_.end() ? nullptr : it->second;
    }
    int count() const { return static_cast<int>(sockets_.size()); }

    // The interest of every socket changed or was serviced: the waker polls
    // the new set. What was due has been handled; readiness that remains is
    // seen again by the waker's poll of the new set.
    void changed() {
        std::vector<pollfd> set;
        set.reserve(sockets_.size());
        for (auto& [serial, s] : sockets_) {
            const short events = s->interest();
            if (events) set.push_back({s->fd_, events, 0});
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            watched_ = std::move(set);
            ++generation_;
            due_.store(false);
            startLocked();
        }
        // A waker waiting for the loop's pass polls the new set now: the flag
        // it had set was just cleared.
        serviced_.notify_all();
        const char byte = 1;
        if (pipe_[1] >= 0) (void)!::write(pipe_[1], &byte, 1);
    }

    // The waker watches nothing and has flagged nothing: a pass with no
    // socket to service has no new set to give it. Without this, every pass
    // of the message loop would wake the waker (and start it, in a game that
    // never opens a socket).
    bool idle() {
        std::lock_guard<std::mutex> lock(mutex_);
        return watched_.empty() && !due_.load();
    }

    // Snapshot of (serial, fd, events) for one pass.
    struct Entry {
        uint64_t serial;
        pollfd pfd;
    };
    std::vector<Entry> snapshot() const {
        std::vector<Entry> out;
        out.reserve(sockets_.size());
        for (auto& [serial, s] : sockets_) {
            const short events = s->interest();
            if (events) out.push_back({serial, {s->fd_, events, 0}});
        }
        return out;
    }

private:
    SocketPoller() {
        if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) pipe_[0] = pipe_[1] = -1;
    }

    void startLocked() {
        if (started_ || pipe_[0] < 0) return;
        started_ = true;
        std::thread([this] { wakerLoop(); }).detach();
    }

    void wakerLoop() {
        uint64_t seen = 0;
        for (;;) {
            std::vector<pollfd> set;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                set = watched_;
                seen = generation_;
            }
            set.push_back({pipe_[0], POLLIN, 0});
            const int n = ::poll(set.data(), set.size(), -1);
            if (n < 0 && errno != EINTR) return;
            char drain[64];
            while (::read(pipe_[0], drain, sizeof drain) > 0) {
            }
            bool due = false;
            for (size_t i = 0; i + 1 < set.size(); ++i)
                if (set[i].revents) due = true;
            if (!due) continue;
            std::unique_lock<std::mutex> lock(mutex_);
            // A poll of a set the loop has serviced since is stale: what it
            // saw was handled, and what remains shows in the next poll.
            if (generation_ != seen) continue;
            // Set before the wake-up, so a loop that has already taken it out
            // of its backend still sees the flag.
            due_.store(true);
            lock.unlock();
            MessageQueue::instance().wake();
            // Readiness persists until the loop has handled it: wait for the
            // loop's next pass instead of waking it again and again.
            lock.lock();
            serviced_.wait(lock, [&] { return generation_ != seen; });
        }
    }

    std::map<uint64_t, AsyncSocket*> sockets_;
    std::atomic<bool> due_{false};
    std::mutex mutex_;
    std::condition_variable serviced_;
    std::vector<pollfd> watched_;
    uint64_t generation_ = 0;
    bool started_ = false;
    int pipe_[2] = {-1, -1};

    friend class AsyncSocket;
};

namespace {

uint64_t g_nextSerial = 1;

bool makeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void fillPeer(int fd, std::string& text, uint32_t& ip) {
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sin), &len) != 0 ||
        sin.sin_family != AF_INET)
        return;
    char buf[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &sin.sin_addr, buf, sizeof buf)) text = buf;
    std::memcpy(&ip, &sin.sin_addr, sizeof ip);
}

}  // namespace

AsyncSocket::AsyncSocket() : serial_(g_nextSerial++) {}

AsyncSocket::~AsyncSocket() {
    close();
}

bool AsyncSocket::open() {
    if (fd_ >= 0) return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    adopt(fd);
    return true;
}

void AsyncSocket::adopt(int fd) {
    fd_ = fd;
    error_ = 0;
    closeSeen_ = false;
    SocketPoller::instance().add(this);
}

bool AsyncSocket::listen(uint16_t port, int backlog) {
    if (fd_ >= 0 || !open()) return false;
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_ANY);
    sin.sin_port = htons(port);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 ||
        ::listen(fd_, backlog) != 0) {
        const int e = errno;
        close();
        error_ = e;
        return false;
    }
    listening_ = true;
    SocketPoller::instance().changed();
    return true;
}

bool AsyncSocket::connect(const std::string& dottedAddress, uint16_t port) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    if (dottedAddress.find('\0') != std::string::npos ||
        inet_pton(AF_INET, dottedAddress.c_str(), &sin.sin_addr) != 1) {
        error_ = EINVAL;
        return false;
    }
    if (fd_ >= 0 || !open()) {
        if (fd_ >= 0) error_ = EISCONN;
        return false;
    }
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0 &&
        errno != EINPROGRESS) {
        error_ = errno;
        return false;
    }
    connecting_ = true;
    SocketPoller::instance().changed();
    return true;
}

bool AsyncSocket::accept(AsyncSocket& into) {
    if (fd_ < 0 || !listening_ || into.fd_ >= 0) return false;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    if (!makeNonBlocking(fd)) {
        ::close(fd);
        return false;
    }
    into.adopt(fd);
    into.connected_ = true;
    fillPeer(fd, into.peerText_, into.peerIpv4_);
    SocketPoller::instance().changed();
    return true;
}

long AsyncSocket::receive(void* buffer, size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) return static_cast<long>(n);
        if (n == 0) {
            if (size == 0) return 0;
            closeSeen_ = true;
            return 0;
        }
        if (errno == EINTR) continue;
        error_ = errno;
        if (!wouldBlock()) closeSeen_ = true;
        return -1;
    }
}

long AsyncSocket::send(const void* data, size_t size) {
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        error_ = errno;
        if (wouldBlock()) return 0;
        return -1;
    }
}

void AsyncSocket::notifySend(bool on) {
    if (wantSend_ == on) return;
    wantSend_ = on;
    if (fd_ >= 0) SocketPoller::instance().changed();
}

void AsyncSocket::pause(bool on) {
    if (paused_ == on) return;
    paused_ = on;
    if (fd_ >= 0) SocketPoller::instance().changed();
}

void AsyncSocket::close() {
    if (fd_ < 0) return;
    SocketPoller::instance().remove(this);
    // The waker's poll holds the socket open past close() until it returns:
    // a listener would take connections meanwhile. Shut down, it stops now.
    if (listening_) ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
    listening_ = connecting_ = connected_ = wantSend_ = closeSeen_ = paused_ = false;
    peerText_.clear();
    peerIpv4_ = 0;
}

uint16_t AsyncSocket::localPort() const {
    sockaddr_in sin{};
    socklen_t len = sizeof sin;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sin), &len) != 0) return 0;
    return ntohs(sin.sin_port);
}

bool AsyncSocket::wouldBlock() const {
    return error_ == EAGAIN || error_ == EWOULDBLOCK || error_ == EINPROGRESS;
}

std::string AsyncSocket::errorText(int code) {
    char buf[256] = {};
    const char* text = strerror_r(code, buf, sizeof buf);
    std::string out = text ? text : "";
    if (out.size() > 255) out.resize(255);
    return out;
}

short AsyncSocket::interest() const {
    if (fd_ < 0 || paused_) return 0;
    if (listening_) return POLLIN;
    if (connecting_) return POLLOUT;
    if (!connected_) return 0;
    short events = closeSeen_ ? 0 : POLLIN;
    if (wantSend_ && !closeSeen_) events |= POLLOUT;
    return events;
}

bool AsyncSocket::isDue() {
    return SocketPoller::instance().due_.load();
}

int AsyncSocket::pollAll() {
    SocketPoller& poller = SocketPoller::instance();
    std::vector<SocketPoller::Entry> set = poller.snapshot();
    int called = 0;
    if (!set.empty()) {
        std::vector<pollfd> pfds;
        pfds.reserve(set.size());
        for (auto& e : set) pfds.push_back(e.pfd);
        if (::poll(pfds.data(), pfds.size(), 0) > 0) {
            for (size_t i = 0; i < set.size(); ++i) {
                if (!pfds[i].revents) continue;
                AsyncSocket* s = poller.find(set[i].serial);
                // Closed or reopened by an earlier notification of this pass.
                if (!s || s->fd_ != pfds[i].fd) continue;
                s->handle(pfds[i].revents);
                ++called;
            }
        }
    }
    if (!set.empty() || !poller.idle()) poller.changed();
    return called;
}

bool AsyncSocket::waitAny(uint32_t ms) {
    std::vector<SocketPoller::Entry> set = SocketPoller::instance().snapshot();
    if (set.empty()) return false;
    std::vector<pollfd> pfds;
    for (auto& e : set) pfds.push_back(e.pfd);
    return ::poll(pfds.data(), pfds.size(), ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms)) >
           0;
}

int AsyncSocket::openCount() {
    return SocketPoller::instance().count();
}

void AsyncSocket::handle(short revents) {
    const uint64_t serial = serial_;
    SocketPoller& poller = SocketPoller::instance();
    if (listening_) {
        if (revents & POLLIN) onAccept(0);
        return;
    }
    if (connecting_) {
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        connecting_ = false;
        connected_ = err == 0;
        if (connected_) fillPeer(fd_, peerText_, peerIpv4_);
        error_ = err;
        onConnect(err);
        return;
    }
    if (!connected_) return;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
        onReceive(0);
        if (poller.find(serial) != this) return;
        // A peer that hung up with nothing left to read still needs its close
        // noticed even when the handler did not read.
        if (!closeSeen_ && (revents & (POLLHUP | POLLERR)) && !(revents & POLLIN)) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
            error_ = err;
            closeSeen_ = true;
        }
        if (closeSeen_) {
            onClose(wouldBlock() ? 0 : error_);
            return;
        }
    }
    if ((revents & POLLOUT) && wantSend_) onSend(0);
}

}  // namespace plat
