#pragma once
// One sound effect: a short WAV sound loaded whole into a sound buffer of its
// own, played once on request.
#include <memory>

#include "platform/audio/SoundBuffer.h"

namespace plat {
class ResourceSource;
}

class QVSeSlot {
public:
    QVSeSlot() = default;
    virtual ~QVSeSlot();
    QVSeSlot(const QVSeSlot&) = delete;
    QVSeSlot& operator=(const QVSeSlot&) = delete;

    // A file, else a "WAVE" or "WAV" resource of module by that name. A sound
    // that cannot be read leaves the slot as it was; one that the mixer
    // cannot play leaves it empty.
    bool load(const char* path, const plat::ResourceSource* module = nullptr);
    // Starts the sound once; false for an empty slot.
    bool play();
    bool isLoaded() const { return buffer_ != nullptr; }

private:
    std::unique_ptr<plat::SoundBuffer> buffer_;
};
