#pragma once
// The game archive: a list file of named sections whose entries' bytes follow
// one another in the file:
//   header[56] (marker 1, version "01.00"), section count u32,
//   per section: type u32 9801 + the section's file form.
#include <string>
#include <utility>
#include <vector>

#include "foundation/QVArcEntry.h"
#include "foundation/QVArcNamedSection.h"
#include "foundation/QVObjectList.h"

class QVArchive : public QVObjectList {
public:
    using NamePath = std::pair<std::string, std::string>;  // entry name, file path
    // Two files of one addFiles call that give the same entry name.
    struct Collision {
        std::string name;
        std::string keptPath;
        std::string skippedPath;
    };
    // A file addFiles could not add, and why.
    struct Refusal {
        std::string path;
        std::string why;
    };

    static constexpr const char* kVersion = "01.00";
    static constexpr const char* kDefaultSection = "Default";

    // Removes all sections and sets the archive path.
    bool setPath(const char* path);
    // Adds the files to the section of that name ("Default" for null), made
    // when missing. Pairs with an empty name or the archive's own path are
    // passed by. When two pairs give the same entry name the first is kept and
    // the other is reported (trace line, and in collisions when given). False
    // when a file could not be added (missing, no usable extension, too large
    // for an entry); the others are added all the same.
    bool addFiles(const char* sectionName, const std::vector<NamePath>& files,
                  std::vector<Collision>* collisions = nullptr,
                  std::vector<Refusal>* refused = nullptr);
    // Writes the archive through a temporary file, each file's bytes copied
    // in bounded pieces; false when any part failed (saveError says why), and
    // the old archive is then left as it was.
    bool save();
    const std::string& saveError() const { return saveError_; }
    // Opens folder\name and reads its sections (not their bytes).
    bool open(const char* folder, const char* name);
    // Reads one entry's bytes: with one section and no section name from that
    // section, otherwise from the named section ("Default" for null).
    bool read(const char* sectionName, const char* name, QVArcEntry& out) const;

    const std::string& path() const { return path_; }
    QVArcNamedSection* findSection(const char* name) const;

private:
    std::string path_;
    std::string saveError_;
};
