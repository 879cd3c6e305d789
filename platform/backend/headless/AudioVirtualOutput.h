#pragma once
// The headless audio output (internal): the mix is rendered on the virtual
// clock, exactly as many frames as the clock has moved, and kept for tests
// while a capture runs. A multimedia timer renders every kTickMs while voices
// play, so position notifications and end notices arrive as the clock is
// advanced; every change to a voice first renders up to the present moment.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace plat {

class VirtualAudioOutput : public AudioOutput {
public:
    static constexpr uint32_t kTickMs = 10;

    explicit VirtualAudioOutput(AudioDevice& device);
    void catchUp() override;
    void voiceStarted() override;

    // Lock held. The capture, interleaved stereo at the device rate.
    static bool capturing;
    static std::vector<int16_t>& captured();

private:
    static void onTick(uint32_t id, uint32_t, uintptr_t user, uintptr_t, uintptr_t);

    AudioDevice& device_;
    uint32_t lastNow_;
    uint64_t elapsedMs_ = 0;
    uint64_t framesRendered_ = 0;
    uint32_t timerId_ = 0;
    std::vector<int16_t> chunk_;
};

}  // namespace plat
