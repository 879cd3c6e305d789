/*
 * Each lookup scans the ini file's sections afresh, and both getters go through find, turning a
 * miss into the caller's fallback.
 */
#include "engine/run/QVGameDefinition.h"

#include "foundation/QVIniFile.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

bool QVGameDefinition::find(const char* section, const char* key, std::string& out) const {
    if (!file_ || !section || !key) return false;
    // Section names are listed with their brackets, so "definition" becomes "[definition]" to
    // match "[Definition]".
    std::string wanted = std::string("[") + section + "]";
    for (const std::string& name : file_->sections()) {
        if (!plat::text::equalsNoCase(name, wanted)) continue;
        QVIniFile::Pairs pairs;
        if (!file_->getSection(name.c_str(), pairs)) continue;
        // A matching section without the key does not end the search; a later match may hold it.
        for (const QVIniFile::Pair& pair : pairs) {
            if (plat::text::equalsNoCase(pair.first, key)) {
                out = pair.second;
                return true;
            }
        }
    }
    return false;
}

std::string QVGameDefinition::getString(const char* section, const char* key,
                                        const char* fallback) const {
    std::string value;
    // A key present with an empty value keeps it; a null fallback gives "".
    if (!find(section, key, value)) value = fallback ? fallback : "";
    return value;
}

int QVGameDefinition::getInt(const char* section, const char* key, int fallback) const {
    std::string value;
    // A value that fails isNumber gives the fallback too, as a missing key does.
    return find(section, key, value) && isNumber(value.c_str()) ? toInt(value) : fallback;
}
