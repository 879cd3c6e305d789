// Standard MIDI files: our header check, then FluidSynth's file parser and
// player, which run while the first samples are rendered.
#include <cstdint>
#include <string>

#include "platform/audio/MidiSource.h"
#include "support/PcmFuzz.h"
#include "support/ScratchFile.h"

namespace {

// One note, so that the soundfont is loaded once before the fork server
// starts rather than in every fuzzing process.
const uint8_t kWarmUp[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                           'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 100,
                           96, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};

void play(const uint8_t* data, size_t size) {
    const std::string path = writeFuzzScratch("in.mid", data, size);
    if (path.empty()) return;
    plat::MidiSource source;
    std::string error;
    // Rendering is costly: a few blocks reach the parser and the first events.
    if (source.open(path, error)) drainPcmSource(source, 4096);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    play(kWarmUp, sizeof kWarmUp);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 18)) return 0;
    play(data, size);
    return 0;
}
