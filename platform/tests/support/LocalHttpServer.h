#pragma once
// A one-request-at-a-time HTTP server on 127.0.0.1 for the request tests: it
// records each request as it arrived (request line, headers, body by
// Content-Length) and answers with the chunks it was given, optionally
// pausing between them so that a reply arrives in pieces.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::test {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    bool start();
    void stop();
    uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/list") const;

    // The reply to every request from now on, written chunk by chunk.
    void setReply(std::vector<std::string> chunks, uint32_t pauseMs = 0);
    // Reads the request and then answers nothing until the client gives up.
    void setSilent(bool on) { silent_ = on; }
    std::vector<std::string> requests();

    static std::string reply(const std::string& status, const std::string& body);

private:
    void serve();
    void handle(int fd);

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> silent_{false};
    std::mutex mutex_;
    std::vector<std::string> chunks_;
    uint32_t pauseMs_ = 0;
    std::vector<std::string> requests_;
};

}  // namespace plat::test
