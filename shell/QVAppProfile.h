#pragma once
// The application profile: the game definition file that every profile read
// of the program goes to. Sections and keys compare without regard to case,
// as game authors write them in any case.
#include <string>

#include "engine/run/QVGameDefinition.h"
#include "foundation/QVIniFile.h"

class QVAppProfile {
public:
    QVAppProfile() : reader_(&ini_) {}
    QVAppProfile(const QVAppProfile&) = delete;
    QVAppProfile& operator=(const QVAppProfile&) = delete;

    // A missing or empty file leaves every setting at its default.
    void load(const std::string& path);
    const std::string& path() const { return path_; }

    // section without brackets.
    std::string getString(const char* section, const char* key, const char* def) const {
        return reader_.getString(section, key, def);
    }
    int getInt(const char* section, const char* key, int def) const {
        return reader_.getInt(section, key, def);
    }
    const QVIniFile& file() const { return ini_; }
    // Writes one value into the file, keeping the author's other lines and
    // comments, and reads the file again so both agree.
    bool setString(const char* section, const char* key, const char* value);

private:
    std::string path_;
    QVIniFile ini_;
    QVGameDefinition reader_;
};
