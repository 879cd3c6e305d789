#pragma once
// Host names and their IPv4 addresses.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"

namespace plat {

// This machine's host name; empty when it cannot be had.
PLAT_API std::string localHostName();
// The first IPv4 address of host: its four bytes as they lie in memory
// (network order) and its dotted form; false when host is unknown.
PLAT_API bool resolveIpv4(std::string_view host, uint32_t& address, std::string& dotted);

// The IPv4 addresses of this machine's interfaces (loopback included),
// dotted, each once; empty when they cannot be had. A machine answers to all
// of them, whatever its host name resolves to.
PLAT_API std::vector<std::string> interfaceIpv4Addresses();

// Strict dotted IPv4 text (four decimal parts 0..255, nothing else) into its
// four bytes as they lie in memory (network order).
PLAT_API bool parseIpv4(std::string_view text, uint32_t& address);
// False for addresses no peer can have: this host (0/8, 127/8), multicast,
// reserved and broadcast (224/3).
PLAT_API bool isPeerAddress(uint32_t address);

}  // namespace plat
