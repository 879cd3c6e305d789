#pragma once
// One named entry of an archive section: its bytes (when loaded into memory),
// where they come from (a source file while building) and where they lie in
// the archive file (offset, valid while loaded is set).
#include <cstdint>
#include <memory>
#include <string>

class QVArcEntry {
public:
    QVArcEntry() = default;
    QVArcEntry(const QVArcEntry&) = delete;
    QVArcEntry& operator=(const QVArcEntry&) = delete;
    virtual ~QVArcEntry();

    // Frees the bytes; the size is kept.
    void freeData() { data.reset(); }
    // Hands the bytes and size to the caller; the entry forgets them.
    void detach(std::unique_ptr<uint8_t[]>& out, uint32_t& outSize);
    // Everything but the bytes.
    void copyDescription(const QVArcEntry& other);

    std::unique_ptr<uint8_t[]> data;  // size bytes and a terminating zero
    uint32_t size = 0;
    std::string sourcePath;
    std::string name;       // upper case
    std::string extension;  // lower case
    // Where the bytes lie in the archive file; not stored in it, so it is as
    // wide as the file may grow.
    uint64_t offset = 0;
    bool loaded = false;
};
