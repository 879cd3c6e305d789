#include "platform/net/HttpRequest.h"

#include "platform/net/CurlLibrary.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

struct Transfer {
    std::string* body = nullptr;
    size_t limit = 0;
    bool overflow = false;
    const std::atomic<bool>* cancel = nullptr;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->limit - t->body->size()) {
        t->overflow = true;
        return 0;  // makes curl fail the transfer
    }
    t->body->append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// The library, opened and set up by the first request; null with error set.
const CurlApi* initOnce(std::string& error) {
    const CurlApi* lib = curlLibrary(error);
    if (!lib) return nullptr;
    static const bool ok = lib->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) error = "curl init failed";
    return ok ? lib : nullptr;
}

bool perform(const std::string& url, const HttpRequest& request, HttpReply& reply,
             const std::atomic<bool>* cancel) {
    reply = {};
    const CurlApi* lib = initOnce(reply.error);
    if (!lib) return false;
    if (url.find('\0') != std::string::npos || request.verb.empty() ||
        request.verb.find_first_of(" \r\n\t") != std::string::npos) {
        reply.error = "bad request";
        return false;
    }
    CURL* curl = lib->easy_init();
    if (!curl) {
        reply.error = "curl init failed";
        return false;
    }
    Transfer t{&reply.body, request.maxReplyBytes, false, cancel};
    curl_slist* headers = nullptr;
    bool headersOk = true;
    for (const std::string& h : request.headers) {
        // A line break inside a header would start another header.
        if (h.find_first_of("\r\n") != std::string::npos || h.find('\0') != std::string::npos) {
            headersOk = false;
            break;
        }
        headers = lib->slist_append(headers, h.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = lib->slist_append(headers, "Expect:");
    if (!headersOk) {
        lib->slist_free_all(headers);
        lib->easy_cleanup(curl);
        reply.error = "bad header";
        return false;
    }
    lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    lib->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    if (request.verb == "GET") lib->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (!request.body.empty()) {
        lib->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else if (request.verb == "POST") {
        lib->easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        lib->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    }
    if (!request.agent.empty()) lib->easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    char error[CURL_ERROR_SIZE] = {};
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = lib->easy_perform(curl);
    lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);
    if (rc == CURLE_OK) return true;
    if (t.overflow)
        reply.error = "reply too long";
    else
        reply.error = error[0] ? error : lib->easy_strerror(rc);
    reply.body.clear();
    return false;
}

}  // namespace

bool httpRequest(const std::string& url, const HttpRequest& request, HttpReply& reply) {
    return perform(url, request, reply, nullptr);
}

HttpJob::~HttpJob() {
    cancel();
    if (thread_.joinable()) thread_.join();
}

bool HttpJob::start(const std::string& url, const HttpRequest& request, HWND notify, UINT msg,
                    WPARAM wp) {
    if (isRunning()) return false;
    if (thread_.joinable()) thread_.join();
    done_ = false;
    cancel_ = false;
    thread_ = std::thread([this, url, request, notify, msg, wp] {
        HttpReply reply;
        const bool ok = perform(url, request, reply, &cancel_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ok_ = ok;
            reply_ = std::move(reply);
        }
        done_ = true;
        if (notify) postMessage(notify, msg, wp, 0);
    });
    return true;
}

bool HttpJob::take(HttpReply& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out = reply_;
    return done_.load() && ok_;
}

void HttpJob::cancel() {
    cancel_ = true;
}

}  // namespace plat
