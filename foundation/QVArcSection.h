#pragma once
// A section of the game archive: entries by upper-case name, written in name
// order after the section's own parameters:
//   parameters (file form), entry count u32, per entry: name (u32 n + n bytes),
//   extension (u32 e + e bytes), data (u32 s + s bytes).
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "foundation/QVArcEntry.h"
#include "foundation/QVObject.h"

class QVArcSection : public QVObject {
public:
    // Longest entry name and extension the reader accepts.
    static constexpr uint32_t kMaxNameLength = 4096;
    static constexpr uint32_t kMaxExtensionLength = 5;

    // Orders names character by character by their cp932 codes.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Entries = std::map<std::string, std::unique_ptr<QVArcEntry>, NameLess>;

    ~QVArcSection() override;

    bool serializeFile(bool write, std::FILE* file) override;

    // Stores both paths and marks every entry as not in the archive file.
    void setPaths(const char* archivePath, const char* baseFolder);
    // Stores both paths of the archive file the entries were just read from;
    // their offsets stay valid.
    void setOpenedPaths(const char* archivePath, const char* baseFolder);
    // The largest file an entry holds: its size is a 32-bit field.
    static constexpr uint64_t kMaxEntrySize = UINT32_MAX;

    // Adds or updates the entry name (upper-cased in place) from the file at
    // path. False, and why says why, when the file is missing, its extension
    // (after the last "." of the file name) is not 1 to 5 characters long, or
    // it is larger than an entry holds.
    bool addFile(std::string& name, const std::string& path, std::string* why = nullptr);
    // out describes the entry and owns a copy of its bytes read from the
    // archive file; false when absent, not in the archive file, or unreadable.
    bool find(const char* name, QVArcEntry& out) const;

    const Entries& entries() const { return entries_; }
    // Why the last write of the section failed.
    const std::string& writeError() const { return writeError_; }
    const std::string& archivePath() const { return archivePath_; }
    const std::string& baseFolder() const { return baseFolder_; }

    // The extension rule of addFile: the lower-case text after the last "." of
    // the file name, or "" when that is not 1 to 5 characters long.
    static std::string extensionOf(const std::string& path);

private:
    bool writeEntries(std::FILE* file);
    bool readEntries(std::FILE* file);

    Entries entries_;
    std::string writeError_;
    std::string archivePath_;
    std::string baseFolder_;
};
