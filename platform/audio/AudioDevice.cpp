#include "platform/audio/AudioDevice.h"

#include <algorithm>

#include "platform/sys/Clock.h"
#include "platform/ui/UiTrace.h"

namespace plat {

AudioDevice& AudioDevice::instance() {
    // Never destroyed: the output's thread may still be mixing while the program exits.
    static AudioDevice* device = new AudioDevice;
    return *device;
}

void AudioDevice::ensureOutput() {
    if (outputTried_) return;
    outputTried_ = true;
    output_ = Clock::isVirtual() ? createVirtualAudioOutput(*this) : createSdlAudioOutput(*this);
    if (!output_) uiTrace("failed open audio device. no output");
}

std::unique_lock<std::mutex> AudioDevice::lock() {
    std::unique_lock<std::mutex> guard(mutex_);
    ensureOutput();
    if (output_) output_->catchUp();
    return guard;
}

void AudioDevice::add(const std::shared_ptr<Voice>& voice) {
    if (!voice || voice->inMix) return;
    voice->inMix = true;
    voices_.push_back(voice);
    if (output_) output_->voiceStarted();
}

void AudioDevice::remove(Voice* voice) {
    if (!voice || !voice->inMix) return;
    voice->inMix = false;
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; }),
        voices_.end());
}

void AudioDevice::render(int16_t* out, uint32_t frames) {
    acc_.assign(static_cast<size_t>(frames) * 2, 0);
    // A copy: a voice that ends leaves the list while it is walked.
    std::vector<std::shared_ptr<Voice>> voices = voices_;
    for (const std::shared_ptr<Voice>& v : voices) {
        if (!v->mix(acc_.data(), frames)) remove(v.get());
    }
    const int32_t* acc = acc_.data();
    const size_t n = acc_.size();
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int16_t>(std::min(std::max(acc[i], -32768), 32767));
}

}  // namespace plat
