#include "platform/sys/HostAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace plat {

std::string localHostName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

bool resolveIpv4(std::string_view host, uint32_t& address, std::string& dotted) {
    if (host.empty()) return false;
    const std::string name(host);
    if (name.find('\0') != std::string::npos) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    bool found = false;
    for (addrinfo* a = list; a && !found; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr || a->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, a->ai_addr, sizeof sin);
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &sin.sin_addr, text, sizeof text)) continue;
        std::memcpy(&address, &sin.sin_addr, sizeof address);
        dotted = text;
        found = true;
    }
    freeaddrinfo(list);
    return found;
}

}  // namespace plat
