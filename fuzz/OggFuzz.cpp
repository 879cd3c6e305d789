// The Ogg Vorbis decoder over vorbisfile.
#include <cstddef>
#include <cstdint>

#include "plugins/audio/decoder/QVOggDecoder.h"
#include "support/AudioFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("in.ogg", data, size);
    QVOggDecoder decoder;
    exerciseAudioDecoder(decoder, path);
    return 0;
}
