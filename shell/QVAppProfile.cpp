#include "shell/QVAppProfile.h"

#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

void QVAppProfile::load(const std::string& path) {
    path_ = path;
    ini_ = QVIniFile();
    ini_.load(path.c_str(), ';');
}

bool QVAppProfile::find(const char* section, const char* key, std::string& out) const {
    const std::string wanted = std::string("[") + section + "]";
    for (const std::string& name : ini_.sections()) {
        if (!plat::text::equalsNoCase(name, wanted)) continue;
        QVIniFile::Pairs pairs;
        ini_.getSection(name.c_str(), pairs);
        for (const QVIniFile::Pair& pair : pairs) {
            if (plat::text::equalsNoCase(pair.first, key)) {
                out = pair.second;
                return true;
            }
        }
    }
    return false;
}

std::string QVAppProfile::getString(const char* section, const char* key, const char* def) const {
    std::string value;
    return find(section, key, value) ? value : std::string(def);
}

int QVAppProfile::getInt(const char* section, const char* key, int def) const {
    std::string value;
    if (!find(section, key, value)) return def;
    return toInt(value);
}
