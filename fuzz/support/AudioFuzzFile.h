#pragma once
// The audio decoders open files by name, so each input is put into the memory
// folder first (support/FuzzFiles.h); then the decoder is opened, read to its
// end, rewound and read a little again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugins/audio/decoder/QVAudioDecoder.h"
#include "support/FuzzFiles.h"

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
