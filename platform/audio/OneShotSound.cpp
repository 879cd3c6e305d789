#include "platform/audio/OneShotSound.h"

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/SourceVoice.h"
#include "platform/audio/WavReader.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

// Guarded by the device lock.
std::shared_ptr<SourceVoice>& current() {
    static auto* voice = new std::shared_ptr<SourceVoice>;
    return *voice;
}

void cutLocked() {
    if (current()) AudioDevice::instance().remove(current().get());
    current().reset();
}

bool start(std::unique_ptr<WavReader> reader) {
    auto voice = std::make_shared<SourceVoice>(std::move(reader));
    auto guard = AudioDevice::instance().lock();
    cutLocked();
    if (voice->ended()) return true;  // an empty sound has played already
    current() = voice;
    AudioDevice::instance().add(voice);
    return true;
}

}  // namespace

bool OneShotSound::playFile(const std::string& path) {
    stop();
    auto reader = std::make_unique<WavReader>();
    std::string error;
    if (!reader->openFile(path, error)) {
        uiTrace("failed play sound. path=%s error=%s", path.c_str(), error.c_str());
        return false;
    }
    return start(std::move(reader));
}

bool OneShotSound::playMemory(const void* data, size_t size) {
    stop();
    auto reader = std::make_unique<WavReader>();
    std::string error;
    if (!data || !reader->openMemory(std::string(static_cast<const char*>(data), size), error)) {
        uiTrace("failed play sound. memory size=%zu error=%s", size,
                data ? error.c_str() : "no data");
        return false;
    }
    return start(std::move(reader));
}

void OneShotSound::stop() {
    auto guard = AudioDevice::instance().lock();
    cutLocked();
}

bool OneShotSound::isPlaying() {
    auto guard = AudioDevice::instance().lock();
    return current() && current()->inMix;
}

}  // namespace plat
