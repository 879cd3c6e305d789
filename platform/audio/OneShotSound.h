#pragma once
// The one-shot sound of the process: a short WAV sound from a file or from a
// whole WAV image in memory, played at once beside everything else. A new
// sound cuts off the one before (also when the new one cannot play), and
// stop() cuts off whatever plays.
#include <cstddef>
#include <string>

#include "platform/Api.h"

namespace plat {

class PLAT_API OneShotSound {
public:
    // False, with a trace line, when the sound cannot be read or played.
    static bool playFile(const std::string& path);
    // The bytes are copied; the caller may free them at once.
    static bool playMemory(const void* data, size_t size);
    static void stop();
    static bool isPlaying();
};

}  // namespace plat
