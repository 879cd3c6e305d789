// The game archive as the game reads it: the sections are opened, then every
// entry of every section is looked up by its name and read, and a few names
// that are not there.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QVArcEntry.h"
#include "foundation/QVArchive.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t{1} << 20)) return 0;
    startFuzzFiles();
    putFuzzFile("game.arc", data, size);
    QVArchive archive;
    if (!archive.open(fuzzFolder().c_str(), "game.arc")) return 0;
    std::vector<std::pair<std::string, std::string>> lookups;
    for (QVObject* item : archive.items()) {
        auto* section = dynamic_cast<QVArcNamedSection*>(item);
        if (!section) continue;
        const std::string name = section->sectionName();
        for (const auto& [entry, value] : section->entries()) {
            if (lookups.size() >= 64) break;
            lookups.emplace_back(name, entry);
            // The game asks in any case and with the extension.
            lookups.emplace_back(name, entry + ".bmp");
        }
        lookups.emplace_back(name, "MISSING");
    }
    for (const auto& [section, entry] : lookups) {
        QVArcEntry out;
        archive.read(section.c_str(), entry.c_str(), out);
        QVArcEntry any;
        archive.read(nullptr, entry.c_str(), any);
    }
    QVArcEntry none;
    archive.read(nullptr, "", none);
    return 0;
}
