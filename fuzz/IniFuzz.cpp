// Settings files: the whole-file reader with its lookups, and the in-place
// update that keeps every other line; what it writes must read again.
#include <cstdint>
#include <string>

#include "foundation/QVIniFile.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    const std::string path = putFuzzFile("quavel.ini", data, size);
    QVIniFile ini;
    std::string value;
    int number = 0;
    if (ini.load(path.c_str(), ';')) {
        QVIniFile::Pairs pairs;
        for (const std::string& section : ini.sections()) {
            pairs.clear();
            ini.getSection(section.c_str(), pairs);
            for (const auto& [key, text] : pairs) {
                ini.getString(section.c_str(), key.c_str(), value);
                ini.getInt(section.c_str(), key.c_str(), number);
            }
        }
    }
    ini.getString("[Definition]", "GSName", value);
    ini.getInt("[Definition]", "SaveFileScrEach", number);
    // The options sheet's write: one value set in place, found again after.
    if (QVIniFile::updateFile(path.c_str(), ';', "Definition", "BGMMode", "MP3")) {
        QVIniFile back;
        if (!back.load(path.c_str(), ';')) __builtin_trap();
    }
    return 0;
}
