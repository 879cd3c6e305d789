#include "platform/sys/HostAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

std::vector<std::string> interfaceIpv4Addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in sin{};
        std::memcpy(&sin, a->ifa_addr, sizeof sin);
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &sin.sin_addr, text, sizeof text)) continue;
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    freeifaddrs(list);
    return out;
}

bool parseIpv4(std::string_view text, uint32_t& address) {
    if (text.empty() || text.size() > 15) return false;
    uint8_t parts[4] = {};
    size_t at = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
        const size_t start = at;
        unsigned value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3)
            value = value * 10 + static_cast<unsigned>(text[at++] - '0');
        // No empty part, no leading zero (read as octal by some resolvers).
        if (at == start || value > 255 || (at - start > 1 && text[start] == '0')) return false;
        parts[k] = static_cast<uint8_t>(value);
    }
    if (at != text.size()) return false;
    std::memcpy(&address, parts, sizeof address);
    return true;
}

bool isPeerAddress(uint32_t address) {
    uint8_t first = 0;
    std::memcpy(&first, &address, 1);
    return first != 0 && first != 127 && first < 224;
}

}  // namespace plat
