#pragma once
// System helpers: operating-system kind, system error texts, shortcuts, the
// random pool at start-up and host-address look-ups.
#include <cstdint>
#include <string>

// Operating-system kind: 1 Windows 95, 2 98, 3 Me, 4 NT 4.0, 5 2000 or later,
// 6 any other system (this one). Worked out once.
int detectOsVersion();
// The system's text for an error code, ending with a line break; empty when
// the system has no text for it.
std::string lastErrorText(uint32_t code);
// The calling thread's last system error code.
uint32_t lastErrorCode();
// Nothing to start here; 0 (success).
int32_t initCom();
// Writes a launcher entry for target at linkPath (".lnk" becomes ".desktop").
void createShortcut(const char* target, const char* linkPath, const char* description, const char* arguments);
// Refills theRandPool. The locale is left alone: the text helpers use the
// platform's cp932 codec, and a changed locale would alter number formats.
void initLocaleAndRandom();
int getRandom();
// The local host's first IPv4 address in dotted form, looked up until one
// look-up succeeds and kept from then on; address (when given) gets its four
// bytes as they lie in memory (0 while none is kept).
std::string getLocalHostAddress(uint32_t* address);
// The dotted form of host's first IPv4 address and (when given) its bytes;
// empty, address unchanged, when not found. Nothing is kept.
std::string resolveHostAddress(const char* host, uint32_t* address);
// The kept local host address without looking anything up; false while none is kept.
bool cachedLocalHostAddress(uint32_t& address);
