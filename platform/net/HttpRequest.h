#pragma once
// One HTTP request on libcurl: the request line (HTTP/1.1), the headers and
// the body as given, and the whole reply read within the time limits.
// httpRequest blocks its thread; HttpJob runs one on a worker thread and posts
// a message to a window when it is done, so the user-interface thread never
// waits for a server.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Api.h"
#include "platform/ui/Types.h"

namespace plat {

struct HttpRequest {
    std::string verb = "GET";
    // Sent as it stands (the caller encodes it); empty sends no body.
    std::string body;
    // Whole header lines "Name: value"; they replace curl's own of that name.
    std::vector<std::string> headers;
    std::string agent;
    uint32_t connectTimeoutMs = 10000;
    // The whole exchange, reply included.
    uint32_t timeoutMs = 30000;
    // A longer reply fails instead of growing without bound.
    size_t maxReplyBytes = 1u << 20;
};

struct HttpReply {
    long status = 0;
    std::string body;
    // Why the request failed; empty on success.
    std::string error;
};

// True when the request was sent and the whole reply read (any status);
// only http and https URLs are followed, redirects are not.
PLAT_API bool httpRequest(const std::string& url, const HttpRequest& request, HttpReply& reply);

class PLAT_API HttpJob {
public:
    HttpJob() = default;
    HttpJob(const HttpJob&) = delete;
    HttpJob& operator=(const HttpJob&) = delete;
    // Cancels a request under way and waits for its thread (which stops within
    // one progress tick of the transfer).
    ~HttpJob();

    // Starts the request; when it ends, msg (wParam wp) is posted to notify.
    // False while one is under way.
    bool start(const std::string& url, const HttpRequest& request, HWND notify, UINT msg,
               WPARAM wp);
    bool isDone() const { return done_.load(); }
    bool isRunning() const { return thread_.joinable() && !done_.load(); }
    // The outcome once done: the result of httpRequest and its reply.
    bool take(HttpReply& out);
    void cancel();

private:
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    bool ok_ = false;
    HttpReply reply_;
};

}  // namespace plat
