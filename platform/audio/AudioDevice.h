#pragma once
// The one audio device of the process (internal): a list of voices mixed into
// 16-bit stereo at kRate, and the output that takes the mix. The output is
// chosen when the device is first used: the headless capture while plat::Clock
// is virtual, otherwise SDL audio.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Voice.h"

namespace plat {

class AudioDevice {
public:
    static constexpr uint32_t kRate = 44100;

    static AudioDevice& instance();

    // Every change to a voice's state happens under this lock; taking it
    // first renders what the virtual output owes up to now, so a change lands
    // at the right moment of the captured sound.
    std::unique_lock<std::mutex> lock();
    // The bare lock, for outputs that render from their own callback.
    std::mutex& mutex() { return mutex_; }

    // Lock held. Adding a voice already in the mix does nothing.
    void add(const std::shared_ptr<Voice>& voice);
    void remove(Voice* voice);
    bool hasVoices() const { return !voices_.empty(); }
    // Lock held: mixes the next frames into out (interleaved stereo).
    void render(int16_t* out, uint32_t frames);

private:
    AudioDevice() = default;
    void ensureOutput();

    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::vector<int32_t> acc_;
    std::unique_ptr<AudioOutput> output_;
    bool outputTried_ = false;
};

}  // namespace plat
