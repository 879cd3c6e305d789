#pragma once
// Host names and their IPv4 addresses.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat {

// This machine's host name; empty when it cannot be had.
PLAT_API std::string localHostName();
// The first IPv4 address of host: its four bytes as they lie in memory
// (network order) and its dotted form; false when host is unknown.
PLAT_API bool resolveIpv4(std::string_view host, uint32_t& address, std::string& dotted);

}  // namespace plat
