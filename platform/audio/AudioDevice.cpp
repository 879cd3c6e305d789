#include "platform/audio/AudioDevice.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    for (const std::shared_ptr<Voice>& v : voices_) v->prepare(frames);
    acc_.assign(static_cast<size_t>(frames) * 2, 0);
    // Walked in place: a voice never changes the list while it mixes, and
    // the ones that have ended leave it together afterwards.
    bool ended = false;
    for (const std::shared_ptr<Voice>& v : voices_) {
        if (!v->mix(acc_.data(), frames)) {
            v->inMix = false;
            ended = true;
        }
    }
    if (ended) std::erase_if(voices_, [](const std::shared_ptr<Voice>& v) { return !v->inMix; });
    const int32_t* acc = acc_.data();
    const size_t n = acc_.size();
    size_t i = 0;
#if defined(__SSE2__)
    // The saturating pack is the clamp, eight samples at a time.
    for (; i + 8 <= n; i += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = static_cast<int16_t>(std::min(std::max(acc[i], -32768), 32767));
}

}  // namespace plat
