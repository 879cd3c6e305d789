// The MPEG audio decoder: tag skipping, header search, every layer's frames.
#include <cstddef>
#include <cstdint>

#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "support/AudioFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("in.mp3", data, size);
    QVMp3Decoder decoder;
    exerciseAudioDecoder(decoder, path);
    return 0;
}
