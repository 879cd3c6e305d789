#include "shell/QVAppProfile.h"

void QVAppProfile::load(const std::string& path) {
    path_ = path;
    ini_ = QVIniFile();
    ini_.load(path.c_str(), ';');
}

bool QVAppProfile::setString(const char* section, const char* key, const char* value) {
    if (path_.empty() || !QVIniFile::updateFile(path_.c_str(), ';', section, key, value))
        return false;
    load(path_);
    return true;
}
