#pragma once
// The audio decoders open files by name, so each input is written to one
// scratch file first; then the decoder is opened, read to its end, rewound
// and read a little again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sys/File.h"
#include "plugins/audio/decoder/QVAudioDecoder.h"

// One scratch folder for the process, removed at exit.
struct AudioFuzzDir {
    std::string path = plat::fs::makeTempDirectory("qvfuzz");
    ~AudioFuzzDir() {
        if (!path.empty()) plat::fs::removeTree(path);
    }
};

inline const std::string& audioFuzzPath(const char* name) {
    static const AudioFuzzDir dir;
    static const std::string path = dir.path + "/" + name;
    return path;
}

inline bool writeAudioFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline void exerciseAudioDecoder(QVAudioDecoder& decoder, const std::string& path) {
    if (!decoder.open(path.c_str())) return;
    plat::WaveFormat format;
    decoder.getFormat(&format);
    static char buffer[7777];
    uint64_t total = 0;
    int n;
    while ((n = decoder.read(buffer, sizeof buffer)) > 0) {
        if (n > static_cast<int>(sizeof buffer)) std::abort();
        total += static_cast<uint64_t>(n);
        // Far more than any small input can hold: the decoder does not end.
        if (total > (uint64_t{1} << 30)) std::abort();
    }
    decoder.rewind();
    decoder.read(buffer, 1001);
    decoder.close();
}
