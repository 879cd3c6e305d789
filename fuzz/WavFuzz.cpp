// The RIFF WAVE reader, from a file and from a resource in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/sys/ResourceTable.h"
#include "plugins/audio/decoder/QVWaveDecoder.h"
#include "support/AudioFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("in.wav", data, size);
    QVWaveDecoder decoder;
    exerciseAudioDecoder(decoder, path);

    // The reader looks for a file of the resource's name first: in the memory
    // folder it finds none at once, where a bare name would be looked for
    // through the working folder on disk.
    const std::string name = fuzzFolder() + "/FUZZ";
    plat::ResourceTable module;
    module.add("WAVE", name.c_str(), std::string_view(reinterpret_cast<const char*>(data), size));
    QVWaveDecoder fromResource(&module);
    exerciseAudioDecoder(fromResource, name);
    return 0;
}
