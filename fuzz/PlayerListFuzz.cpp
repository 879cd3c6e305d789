// The player-list server's reply: whatever comes back, only lines between the
// body tags from the third line on give players, and every address handed on
// to be connected to is a plain IPv4 address of a host that may be a player.
#include <cstdint>
#include <string>

#include "engine/net/QVNetPlay.h"
#include "platform/sys/HostAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 16)) return 0;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, address] : QVNetPlay::parsePlayerList(reply)) {
        uint32_t ip = 0;
        if (!plat::parseIpv4(address, ip) || !plat::isPeerAddress(ip)) __builtin_trap();
        if (name.empty()) __builtin_trap();
    }
    return 0;
}
