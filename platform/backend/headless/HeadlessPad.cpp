#include "platform/backend/headless/HeadlessPad.h"

#include <map>
#include <mutex>

namespace plat::headless {
namespace {

struct Device {
    PadCaps caps;
    PadReading reading;
};

class ScriptedPad : public PadSource {
public:
    // Like a driver, it counts slots up to the highest one in use.
    uint32_t deviceCount() override {
        std::lock_guard<std::mutex> lock(mutex);
        return devices.empty() ? 0 : devices.rbegin()->first + 1;
    }
    bool read(uint32_t id, PadReading& out) override {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = devices.find(id);
        if (it == devices.end()) return false;
        out = it->second.reading;
        return true;
    }
    bool caps(uint32_t id, PadCaps& out) override {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = devices.find(id);
        if (it == devices.end()) return false;
        out = it->second.caps;
        return true;
    }

    std::mutex mutex;
    std::map<uint32_t, Device> devices;
};

ScriptedPad& pad() {
    static ScriptedPad instance;
    return instance;
}

}  // namespace

void padAttach(uint32_t id, const PadCaps& caps) {
    std::lock_guard<std::mutex> lock(pad().mutex);
    pad().devices[id] = Device{caps, {}};
}

void padSet(uint32_t id, const PadReading& reading) {
    std::lock_guard<std::mutex> lock(pad().mutex);
    auto it = pad().devices.find(id);
    if (it != pad().devices.end()) it->second.reading = reading;
}

void padDetach(uint32_t id) {
    std::lock_guard<std::mutex> lock(pad().mutex);
    pad().devices.erase(id);
}

void padReset() {
    std::lock_guard<std::mutex> lock(pad().mutex);
    pad().devices.clear();
}

PadSource& padSource() {
    return pad();
}

}  // namespace plat::headless
