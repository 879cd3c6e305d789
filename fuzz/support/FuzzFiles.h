#pragma once
// Files for the readers that open them by name. The input goes into a folder
// that the platform keeps in memory (platform/sys/MemoryFiles.h): the reader
// opens it as ever, and no file is written or opened on disk for it. Each
// input starts with the folder empty, so nothing one input's reader wrote
// reaches the next. A file that a library opens itself by its native name (the
// soundfont) lies in a scratch folder on disk instead, in $TMPDIR, which
// tools/fuzz points at memory, removed at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sys/File.h"
#include "platform/sys/MemoryFiles.h"

// The memory folder; nothing of it is on disk.
inline const std::string& fuzzFolder() {
    static const std::string folder = plat::fs::tempFolder() + "/qvfuzz-memory";
    return folder;
}

// Empties the memory folder for a new input.
inline void startFuzzFiles() {
    plat::fs::setMemoryFolder(fuzzFolder());
}

// Puts a file into the memory folder (name may lead through folders made
// there); its path.
inline std::string putFuzzFile(const std::string& name, std::string_view bytes) {
    std::string path = fuzzFolder() + "/" + name;
    if (!plat::fs::writeFileAtomic(path, bytes)) std::abort();
    return path;
}
inline std::string putFuzzFile(const std::string& name, const void* data, size_t size) {
    return putFuzzFile(name, std::string_view(static_cast<const char*>(data), size));
}

// The path of a new file on disk holding the bytes, or empty when it cannot be
// written.
inline std::string writeFuzzDiskFile(const std::string& name, std::string_view bytes) {
    struct Dir {
        std::string path = plat::fs::makeTempDirectory("qvfuzz");
        ~Dir() {
            if (!path.empty()) plat::fs::removeTree(path);
        }
    };
    static const Dir dir;
    if (dir.path.empty()) return {};
    const std::string path = dir.path + "/" + name;
    return plat::fs::writeFileAtomic(path, bytes) ? path : std::string();
}
