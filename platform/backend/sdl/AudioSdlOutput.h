#pragma once
// The audio output on a real machine (internal): an SDL audio device that pulls
// the mix from its own thread. Without a sound card SDL's silent driver takes
// its place, so that playing, notifications and end notices still run in time.
#include <cstdint>

#include "platform/audio/AudioOutput.h"

namespace plat {

class SdlAudioOutput : public AudioOutput {
public:
    explicit SdlAudioOutput(AudioDevice& device) : device_(device) {}
    ~SdlAudioOutput() override;
    bool open();

private:
    static void callback(void* user, uint8_t* stream, int len);

    AudioDevice& device_;
    uint32_t deviceId_ = 0;
};

}  // namespace plat
