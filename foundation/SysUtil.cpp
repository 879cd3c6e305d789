#include "foundation/SysUtil.h"

#include <atomic>
#include <mutex>

#include "foundation/QVRandPool.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/HostAddress.h"
#include "platform/sys/Shortcut.h"
#include "platform/sys/SysInfo.h"

namespace {

std::atomic<int> g_osKind{0};

// Worker threads may ask too, so the kept address has a lock.
std::mutex g_hostMutex;
std::string g_hostText;
uint32_t g_hostAddress = 0;

}  // namespace

int detectOsVersion() {
    int kind = g_osKind.load();
    if (kind == 0) {
        // None of the desktop's releases: "any other system", which traces nothing.
        kind = 6;
        g_osKind.store(kind);
    }
    return kind;
}

std::string lastErrorText(uint32_t code) { return plat::systemErrorText(code); }

uint32_t lastErrorCode() { return plat::lastSystemError(); }

int32_t initCom() { return 0; }

void createShortcut(const char* target, const char* linkPath, const char* description, const char* arguments) {
    if (!target || !linkPath) return;
    if (!plat::writeShortcut(target, linkPath, description ? description : "", arguments ? arguments : ""))
        traceLevelOut("failed create shortcut. path=", linkPath, 10);
}

void initLocaleAndRandom() {
    // Start-up is the one place that looks the host up, so later refills only
    // read the kept address.
    getLocalHostAddress(nullptr);
    theRandPool.refill();
}

int getRandom() { return theRandPool.next(); }

std::string getLocalHostAddress(uint32_t* address) {
    std::unique_lock<std::mutex> lock(g_hostMutex);
    if (g_hostText.empty()) {
        // Looked up without the lock held, so readers of the kept address never wait on it.
        lock.unlock();
        uint32_t found = 0;
        std::string dotted;
        const bool ok = plat::resolveIpv4(plat::localHostName(), found, dotted);
        lock.lock();
        if (ok && g_hostText.empty()) {
            g_hostText = dotted;
            g_hostAddress = found;
        }
    }
    if (address) *address = g_hostAddress;
    return g_hostText;
}

bool cachedLocalHostAddress(uint32_t& address) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    if (g_hostText.empty()) return false;
    address = g_hostAddress;
    return true;
}

std::string resolveHostAddress(const char* host, uint32_t* address) {
    uint32_t found = 0;
    std::string dotted;
    if (!host || !plat::resolveIpv4(host, found, dotted)) return {};
    if (address) *address = found;
    return dotted;
}
