// The platform's own WAVE reader, which one-shot sounds and the media player
// use: from a whole image in memory and from a file.
#include <cstdint>
#include <string>

#include "platform/audio/WavReader.h"
#include "support/PcmFuzz.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    std::string error;
    {
        plat::WavReader reader;
        if (reader.openMemory(std::string(reinterpret_cast<const char*>(data), size), error))
            drainPcmSource(reader, size_t{1} << 22);
    }
    startFuzzFiles();
    const std::string path = putFuzzFile("in.wav", data, size);
    plat::WavReader reader;
    if (reader.openFile(path, error)) drainPcmSource(reader, size_t{1} << 22);
    return 0;
}
