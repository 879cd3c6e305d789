/*
 * Loads a sound file whole into a buffer that later plays need no file for.
 */
#include "plugins/audio/QVSeSlot.h"

#include <cstring>

#include "plugins/audio/decoder/QVWaveFile.h"

QVSeSlot::~QVSeSlot() = default;

bool QVSeSlot::load(const char* path, const plat::ResourceSource* module) {
    QVWaveFile file;
    // The file is opened before the old buffer is dropped, so failing here changes nothing.
    if (!path || file.open(path, module) != 0) return false;
    buffer_.reset();
    std::unique_ptr<plat::SoundBuffer> buffer =
        plat::SoundBuffer::create(*file.format(), file.dataSize());
    if (!buffer) return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    // A sound shorter than its header says keeps silence after what is there.
    if (buffer->lock(0, buffer->size(), &p1, &n1, &p2, &n2)) {
        uint32_t got = 0;
        file.read(p1, n1, &got);
        // The lock may return the range in two parts; this one takes the data that follows the
        // first.
        if (p2 && n2) file.read(p2, n2, &got);
        buffer->unlock(p1, n1, p2, n2);
    }
    buffer_ = std::move(buffer);
    return true;
}

bool QVSeSlot::play() {
    if (!buffer_) return false;
    return buffer_->play(false);
}
