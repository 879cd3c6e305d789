#include "platform/backend/headless/AudioVirtualOutput.h"

#include <algorithm>

#include "platform/audio/AudioDevice.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MultimediaTimers.h"

namespace plat {
namespace {

constexpr uint32_t kChunkFrames = 4096;

}  // namespace

bool VirtualAudioOutput::capturing = false;

std::vector<int16_t>& VirtualAudioOutput::captured() {
    static std::vector<int16_t>* samples = new std::vector<int16_t>;
    return *samples;
}

std::unique_ptr<AudioOutput> createVirtualAudioOutput(AudioDevice& device) {
    return std::make_unique<VirtualAudioOutput>(device);
}

VirtualAudioOutput::VirtualAudioOutput(AudioDevice& device)
    : device_(device), lastNow_(Clock::now()) {}

void VirtualAudioOutput::catchUp() {
    const uint32_t now = Clock::now();
    const int32_t step = static_cast<int32_t>(now - lastNow_);
    lastNow_ = now;
    // The clock was set back (a new virtual start): time begins again from here.
    if (step <= 0) return;
    elapsedMs_ += static_cast<uint32_t>(step);
    const uint64_t target = elapsedMs_ * AudioDevice::kRate / 1000;
    if (!device_.hasVoices() && !capturing) {
        framesRendered_ = target;
        return;
    }
    while (framesRendered_ < target) {
        const uint32_t n =
            static_cast<uint32_t>(std::min<uint64_t>(target - framesRendered_, kChunkFrames));
        chunk_.resize(static_cast<size_t>(n) * 2);
        device_.render(chunk_.data(), n);
        if (capturing) captured().insert(captured().end(), chunk_.begin(), chunk_.end());
        framesRendered_ += n;
    }
}

void VirtualAudioOutput::voiceStarted() {
    if (timerId_ == 0)
        timerId_ = timeSetEvent(kTickMs, 0, &VirtualAudioOutput::onTick,
                                reinterpret_cast<uintptr_t>(this), TIME_PERIODIC);
}

void VirtualAudioOutput::onTick(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t) {
    auto* self = reinterpret_cast<VirtualAudioOutput*>(user);
    std::unique_lock<std::mutex> guard = self->device_.lock();
    // Nothing left to play: the timer ends itself (a kill from inside its own
    // callback never waits), and the next voice starts it again.
    if (!self->device_.hasVoices() && self->timerId_ == id) {
        timeKillEvent(id);
        self->timerId_ = 0;
    }
}

}  // namespace plat
