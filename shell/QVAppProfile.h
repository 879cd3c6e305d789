#pragma once
// The application profile: the game definition file that every profile read
// of the program goes to. Sections and keys compare without regard to case,
// as game authors write them in any case.
#include <string>

#include "foundation/QVIniFile.h"

class QVAppProfile {
public:
    // A missing or empty file leaves every setting at its default.
    void load(const std::string& path);
    const std::string& path() const { return path_; }

    // section without brackets.
    std::string getString(const char* section, const char* key, const char* def) const;
    // The leading decimal number of the value, as profile reads take it.
    int getInt(const char* section, const char* key, int def) const;
    const QVIniFile& file() const { return ini_; }

private:
    bool find(const char* section, const char* key, std::string& out) const;

    std::string path_;
    QVIniFile ini_;
};
