// Replays every file of the given corpus folders through the fuzz target, and
// then a fixed set of small generated inputs, so that each build checks that
// the target survives them.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool readAll(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        DIR* d = opendir(argv[i]);
        if (!d) continue;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::vector<uint8_t> bytes;
            if (readAll(std::string(argv[i]) + "/" + e->d_name, bytes)) {
                LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
                ++runs;
            }
        }
        closedir(d);
    }
    // Deterministic noise: every length up to 512 from a fixed generator.
    uint32_t state = 12345;
    std::vector<uint8_t> noise;
    for (size_t len = 0; len <= 512; ++len) {
        noise.resize(len);
        for (auto& b : noise) {
            state = state * 1103515245u + 12345u;
            b = static_cast<uint8_t>(state >> 16);
        }
        LLVMFuzzerTestOneInput(noise.data(), noise.size());
        ++runs;
    }
    std::printf("replayed %zu inputs\n", runs);
    return 0;
}
