// Decodes a WAV, Ogg Vorbis or MPEG audio file to raw 16-bit PCM:
//   qvdecode <input> <output.raw>
// The decoder is chosen by the input's extension; paths are cp932, as in a
// game, and the format goes to stderr.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/decoder/QVOggDecoder.h"
#include "plugins/audio/decoder/QVWaveDecoder.h"

namespace {

std::unique_ptr<QVAudioDecoder> decoderFor(const std::string& path) {
    std::string ext;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        for (char c : path.substr(dot + 1))
            ext += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "wav") return std::make_unique<QVWaveDecoder>();
    if (ext == "ogg") return std::make_unique<QVOggDecoder>();
    if (ext == "mp3" || ext == "mp2" || ext == "mp1" || ext == "mpa")
        return std::make_unique<QVMp3Decoder>();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvdecode <input.wav|.ogg|.mp3|.mp2|.mp1> <output.raw>\n");
        return 2;
    }
    std::unique_ptr<QVAudioDecoder> decoder = decoderFor(argv[1]);
    if (!decoder) {
        std::fprintf(stderr, "qvdecode: unknown file kind: %s\n", argv[1]);
        return 1;
    }
    if (!decoder->open(argv[1])) {
        std::fprintf(stderr, "qvdecode: cannot decode: %s\n", argv[1]);
        return 1;
    }
    plat::WaveFormat format;
    decoder->getFormat(&format);
    std::fprintf(stderr, "format %u channels %u Hz %u bits\n", unsigned{format.channels},
                 unsigned{format.samplesPerSec}, unsigned{format.bitsPerSample});
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "qvdecode: cannot write: %s\n", argv[2]);
        return 1;
    }
    static char buffer[65536];
    int n;
    bool ok = true;
    while ((n = decoder->read(buffer, sizeof buffer)) > 0)
        ok = ok && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::fprintf(stderr, "qvdecode: write failed: %s\n", argv[2]);
    return ok ? 0 : 1;
}
