#pragma once
// An event object for sound-buffer notifications: set by the mixer when the
// play cursor reaches a position or the buffer stops, waited for by the
// thread that refills the buffer. Auto-reset events clear when a wait takes
// them; manual-reset events stay set until reset. Waits are measured on
// plat::Clock, so on the virtual clock they follow the time a test drives.
#include <cstdint>

#include "platform/Api.h"
#include "platform/sys/Timing.h"

namespace plat {

class PLAT_API AudioEvent {
public:
    explicit AudioEvent(bool manualReset = false, bool initiallySet = false);
    AudioEvent(const AudioEvent&) = delete;
    AudioEvent& operator=(const AudioEvent&) = delete;

    void set();
    void reset();
    // True when the event was (or became) set within ms; INFINITE waits for ever.
    bool wait(uint32_t ms);
    // Waits until any of the events is set; answers the index of the first one
    // set, or -1 when ms passed first (or count is not positive).
    static int waitAny(AudioEvent* const* events, int count, uint32_t ms);
    // waitAny that keeps *idle true, under the events' lock, exactly while the
    // wait is blocked with none of its events set.
    static int waitAnyWatched(AudioEvent* const* events, int count, uint32_t ms, bool* idle);
    // Whether a watched wait is blocked and none of its events has been set
    // since: then nothing is left for its thread to handle. A test that drives
    // the virtual clock asks this of a refill thread before advancing again.
    static bool isIdle(AudioEvent* const* events, int count, const bool* idle);

private:
    bool manualReset_;
    bool set_;
};

}  // namespace plat
