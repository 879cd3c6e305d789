#include "platform/net/CurlLibrary.h"

#include "platform/sys/LateLibrary.h"

namespace plat {
namespace {

const char* bind(LibraryHandle library, CurlApi& api) {
#define QV_CURL_BIND(name) \
    if (!findFunction(library, "curl_" #name, api.name)) return "curl_" #name;
    QV_CURL_FUNCTIONS(QV_CURL_BIND)
#undef QV_CURL_BIND
    return nullptr;
}

}  // namespace

const CurlApi* curlLibrary(std::string& error) {
    static LateLibrary<CurlApi> library(QV_CURL_LIBRARY, "HTTP library", &bind);
    return library.get(error);
}

}  // namespace plat
