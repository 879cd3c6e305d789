#pragma once
// A file written in pieces that takes the place of its target only when whole:
// the pieces go to a temporary file beside the target, which commit() renames
// over it. A writer given up (destroyed without commit, or after a failed
// write) removes its temporary file and leaves the target as it was. A path in
// the memory folder (MemoryFiles.h) gathers the bytes and stores them there
// on commit.
#include <string>
#include <string_view>

#include "platform/Api.h"

namespace plat::fs {

class PLAT_API AtomicFileWriter {
public:
    // path: cp932, as the other file functions take it.
    explicit AtomicFileWriter(std::string_view path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the temporary file could not be made or a write has failed.
    bool ok() const { return fd_ >= 0 || inMemory_; }
    bool write(std::string_view bytes);
    // Flushes the file to the disk and renames it over the target; false (and
    // the target untouched) when anything failed. On any failure
    // plat::fs::lastError says why.
    bool commit();

private:
    // Closes and removes the temporary file.
    void abandon();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    // A file of the memory folder: its key and the bytes so far.
    bool inMemory_ = false;
    std::string memoryKey_;
    std::string memoryBytes_;
};

}  // namespace plat::fs
