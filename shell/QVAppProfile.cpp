#include "shell/QVAppProfile.h"

void QVAppProfile::load(const std::string& path) {
    path_ = path;
    ini_ = QVIniFile();
    ini_.load(path.c_str(), ';');
}
