#pragma once
// A settings file of "[section]" lines and key=value lines, held in file order
// and written back whole. Comments and lines before the first section are not
// kept.
#include <string>
#include <utility>
#include <vector>

class QVIniFile {
public:
    using Pair = std::pair<std::string, std::string>;  // key, value
    using Pairs = std::vector<Pair>;

    QVIniFile() = default;
    virtual ~QVIniFile();

    // Lines whose first byte is commentChar are skipped, and every line is cut
    // before its last run of commentChar. True when a section was read.
    bool load(const char* path, char commentChar);
    // Replaces the file (through a temporary file); false when there is
    // nothing to write or the file cannot be written.
    bool save(const char* path) const;
    // Splits line at its first "=" and appends the trimmed key and value.
    void addLine(size_t section, const char* line, Pairs& pairs) const;

    // section is given with its brackets; both lookups compare exactly.
    bool getString(const char* section, const char* key, std::string& out) const;
    bool getInt(const char* section, const char* key, int& out) const;
    // Replaces, appends to the section, or appends a new section. A section,
    // key or value that holds a line break is refused: it would not read back.
    bool setString(const char* section, const char* key, const char* value);
    bool getSection(const char* section, Pairs& out) const;
    // Gives the first section of that line these pairs in their place, or
    // appends it; the other sections stay. Refused like setString.
    bool setSection(const char* section, const Pairs& pairs);

    // Sets one value in the file at path and leaves every other line as it
    // stands, comments included. section (without brackets) and key match as
    // game authors write them, without regard to case; the first match is
    // the one load and the readers see. A missing key is added at the end of
    // its section, a missing section at the end of the file. False, the file
    // unchanged, when a text holds a line break or the file cannot be written.
    static bool updateFile(const char* path, char commentChar, const char* section, const char* key,
                           const char* value);

    const std::vector<std::string>& sections() const { return sections_; }

private:
    int findSection(const char* section) const;

    std::vector<std::string> sections_;
    std::vector<Pairs> pairs_;
};
