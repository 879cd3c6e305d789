#pragma once
// A sound buffer in the mix: a block of PCM in the caller's format that plays
// once or loops, with a play cursor, and events set when the cursor enters
// chosen positions or the buffer stops. Streaming code fills one part of a
// looping buffer while the other part plays; the data written through lock is
// read by the mixer, so a writer keeps to the part the cursor is not in.
//
// Position notifications: an event is set when the cursor enters the frame at
// its offset, including the frame a play starts from; kNotifyOnStop events are
// set when the buffer stops, by stop() or at the end of a play without loop.
// A play without loop that reaches the end leaves the cursor at 0.
#include <cstdint>
#include <memory>

#include "platform/Api.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/WaveFormat.h"

namespace plat {

constexpr uint32_t kNotifyOnStop = 0xFFFFFFFFu;

struct PositionNotify {
    uint32_t offset;  // bytes from the start, or kNotifyOnStop
    AudioEvent* event;
};

class PLAT_API SoundBuffer {
public:
    // Null, with a trace line, for a format the mixer cannot play or a size
    // that holds no whole frame; a size is rounded down to whole frames.
    static std::unique_ptr<SoundBuffer> create(const WaveFormat& format, uint32_t bytes);
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    uint32_t size() const;
    const WaveFormat& format() const;

    // Pointers to bytes of the buffer from offset, in one part or, when the
    // range wraps past the end, two (part2 null and size2 0 otherwise). False
    // when offset lies outside the buffer or bytes is 0 or more than its size.
    bool lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
              uint32_t* size2);
    // Ends a lock; the data is in place already, so this only checks the parts.
    bool unlock(void* part1, uint32_t size1, void* part2, uint32_t size2);

    // Starts from the cursor; on a playing buffer only the loop choice changes.
    bool play(bool looping);
    // Keeps the cursor where it is.
    bool stop();
    bool isPlaying() const;
    // Bytes; the write cursor is where data may safely be written (a little
    // ahead of the play cursor).
    bool getCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const;
    // Rounded down to a whole frame; false outside the buffer.
    bool setCurrentPosition(uint32_t offset);
    // Replaces the notifications; refused while playing, for a null event or
    // an offset outside the buffer. count 0 removes them all.
    bool setNotificationPositions(const PositionNotify* notes, uint32_t count);

    struct Impl;

private:
    explicit SoundBuffer(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace plat
