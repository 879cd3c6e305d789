#include "platform/backend/headless/AudioCapture.h"

#include "platform/audio/AudioDevice.h"
#include "platform/backend/headless/AudioVirtualOutput.h"

namespace plat::headless {

void startAudioCapture() {
    auto guard = AudioDevice::instance().lock();
    VirtualAudioOutput::captured().clear();
    VirtualAudioOutput::capturing = true;
}

void stopAudioCapture() {
    auto guard = AudioDevice::instance().lock();
    VirtualAudioOutput::capturing = false;
}

std::vector<int16_t> capturedAudio() {
    auto guard = AudioDevice::instance().lock();
    return VirtualAudioOutput::captured();
}

uint32_t audioRate() {
    return AudioDevice::kRate;
}

}  // namespace plat::headless
