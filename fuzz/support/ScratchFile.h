#pragma once
// For readers that only open files by name: one scratch folder for the
// process (in $TMPDIR, which tools/fuzz points at memory), removed at exit,
// and the input written there under a fixed name.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sys/File.h"

struct FuzzScratchDir {
    std::string path = plat::fs::makeTempDirectory("qvfuzz");
    ~FuzzScratchDir() {
        if (!path.empty()) plat::fs::removeTree(path);
    }
};

inline const std::string& fuzzScratchDir() {
    static const FuzzScratchDir dir;
    return dir.path;
}

// The path of name in the scratch folder, or empty when it cannot be written.
inline std::string writeFuzzScratch(const std::string& name, const void* data, size_t size) {
    std::string path = fuzzScratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok) return {};
    return path;
}
