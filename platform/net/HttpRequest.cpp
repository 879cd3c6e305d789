#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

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

bool initOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

bool perform(const std::string& url, const HttpRequest& request, HttpReply& reply,
             const std::atomic<bool>* cancel) {
    reply = {};
    if (!initOnce()) {
        reply.error = "curl init failed";
        return false;
    }
    if (url.find('\0') != std::string::npos || request.verb.empty() ||
        request.verb.find_first_of(" \r\n\t") != std::string::npos) {
        reply.error = "bad request";
        return false;
    }
    CURL* curl = curl_easy_init();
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
        headers = curl_slist_append(headers, h.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    if (!headersOk) {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        reply.error = "bad header";
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
    if (request.verb == "GET") curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    if (!request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else if (request.verb == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    }
    if (!request.agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) return true;
    if (t.overflow)
        reply.error = "reply too long";
    else
        reply.error = error[0] ? error : curl_easy_strerror(rc);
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
