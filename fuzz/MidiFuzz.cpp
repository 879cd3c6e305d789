// Standard MIDI files: our header check, then FluidSynth's file parser and
// player, which run while the first samples are rendered, with a tiny
// soundfont (support/TinySoundFont.h).
#include <cstdint>
#include <string>

#include "platform/audio/MidiSource.h"
#include "support/PcmFuzz.h"
#include "support/FuzzFiles.h"
#include "support/TinySoundFont.h"

namespace {

// The target holds its own copy of the MIDI source: it is told the font.
const bool soundFontSet = (plat::MidiSource::setSoundFont(writeTinySoundFont()), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 18)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("in.mid", data, size);
    plat::MidiSource source;
    std::string error;
    // Rendering is costly: a block reaches the parser and the first events.
    if (source.open(path, error)) drainPcmSource(source, 4096);
    return 0;
}
