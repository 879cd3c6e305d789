#pragma once
// The game definition as game authors write it: sections and keys compare
// without regard to case ("[definition] gsname" is "[Definition] GSName").
// The file itself is the caller's; this only reads it.
#include <string>

class QVIniFile;

class QVGameDefinition {
public:
    explicit QVGameDefinition(const QVIniFile* file = nullptr) : file_(file) {}
    void setFile(const QVIniFile* file) { file_ = file; }
    const QVIniFile* file() const { return file_; }

    // section without brackets. The first matching key of the first matching
    // section; false, out unchanged, when there is none.
    bool find(const char* section, const char* key, std::string& out) const;
    std::string getString(const char* section, const char* key, const char* fallback) const;
    int getInt(const char* section, const char* key, int fallback) const;

private:
    const QVIniFile* file_;
};
