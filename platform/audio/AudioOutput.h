#pragma once
// Where the mix goes (internal): the sound card through SDL, or the headless
// backend's capture on the virtual clock. All calls come with the device lock held.
#include <memory>

namespace plat {

class AudioDevice;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Before any voice changes: renders whatever the output owes up to now.
    // Real outputs pull the mix themselves and do nothing here.
    virtual void catchUp() {}
    // A voice joined the mix: make sure rendering goes on.
    virtual void voiceStarted() {}
};

// Defined by the backends.
std::unique_ptr<AudioOutput> createVirtualAudioOutput(AudioDevice& device);
// Null when SDL has no audio at all (not even its silent driver).
std::unique_ptr<AudioOutput> createSdlAudioOutput(AudioDevice& device);

}  // namespace plat
