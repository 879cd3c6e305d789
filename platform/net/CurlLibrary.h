#pragma once
// libcurl, which brings thirty libraries of its own (TLS, LDAP, SSH, ...), is
// opened the first time an HTTP request is made instead of with the program:
// its functions are called through this table, by their names less "curl_".
#include <curl/curl.h>

#include <string>

namespace plat {

#define QV_CURL_FUNCTIONS(X)                                                                     \
    X(global_init)                                                                               \
    X(easy_init) X(easy_setopt) X(easy_perform) X(easy_getinfo) X(easy_cleanup) X(easy_strerror) \
        X(slist_append) X(slist_free_all)

struct CurlApi {
#define QV_CURL_FIELD(name) decltype(&::curl_##name) name = nullptr;
    QV_CURL_FUNCTIONS(QV_CURL_FIELD)
#undef QV_CURL_FIELD
};

// The library's functions, opened and bound by the first caller; null, with
// error saying why, when it cannot be opened or lacks one of them.
const CurlApi* curlLibrary(std::string& error);

}  // namespace plat
