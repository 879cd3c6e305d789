#include "platform/backend/sdl/AudioSdlOutput.h"

#include <SDL.h>

#include "platform/audio/AudioDevice.h"
#include "platform/ui/UiTrace.h"

namespace plat {
namespace {

bool initAudio(const char* driver) {
    if (!driver) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    return SDL_AudioInit(driver) == 0;
}

}  // namespace

std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioDevice& device) {
    auto output = std::make_unique<SdlAudioOutput>(device);
    if (!output->open()) return nullptr;
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (deviceId_) SDL_CloseAudioDevice(deviceId_);
}

bool SdlAudioOutput::open() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(AudioDevice::kRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    for (const char* driver : {static_cast<const char*>(nullptr), "dummy"}) {
        if (!initAudio(driver)) {
            uiTrace("failed init audio. driver=%s error=%s", driver ? driver : "default",
                    SDL_GetError());
            continue;
        }
        SDL_AudioSpec have{};
        // SDL converts when the card wants another format, so the mix stays as it is.
        deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (deviceId_) {
            SDL_PauseAudioDevice(deviceId_, 0);
            return true;
        }
        uiTrace("failed open audio. driver=%s error=%s", driver ? driver : "default",
                SDL_GetError());
    }
    return false;
}

void SdlAudioOutput::callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    const uint32_t frames = static_cast<uint32_t>(len) / 4;
    std::lock_guard<std::mutex> guard(self->device_.mutex());
    self->device_.render(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace plat
