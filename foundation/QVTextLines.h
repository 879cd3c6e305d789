#pragma once
// A text file read whole, optionally unscrambled with a key text, and split
// into lines.
#include <string>
#include <vector>

class QVTextLines {
public:
    QVTextLines() = default;
    // Remembers the key (null for none) and loads path at once.
    QVTextLines(const char* path, const char* key);
    virtual ~QVTextLines();

    // False, lines untouched, when the file cannot be opened. Otherwise the
    // lines are replaced; a file that cannot be read whole leaves no lines.
    bool load(const char* path, const char* key);
    bool getLine(int index, std::string& out) const;
    const std::vector<std::string>& lines() const { return lines_; }

    // The whole file; opened tells an unopenable file from a failed read.
    static bool readAll(const char* path, std::string& bytes, bool& opened);

private:
    std::string key_;
    std::vector<std::string> lines_;
};

// One line per line feed, plus the text after the last one (so n line feeds
// give n + 1 lines); each trimmed of carriage returns and line feeds.
void splitLines(const char* text, std::vector<std::string>& lines);
