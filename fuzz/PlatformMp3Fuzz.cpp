// The platform's MPEG audio source over libmpg123, as the media player opens
// it.
#include <cstdint>
#include <string>

#include "platform/audio/Mp3Source.h"
#include "support/PcmFuzz.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("in.mp3", data, size);
    plat::Mp3Source source;
    std::string error;
    if (source.open(path, error)) drainPcmSource(source, size_t{1} << 22);
    return 0;
}
