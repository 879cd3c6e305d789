#include "engine/data/QVDataExecLibraries.h"

QVDataExecLibraries::~QVDataExecLibraries() {
    for (auto& [path, module] : modules_) plat::closeLibrary(module);
}

plat::LibraryHandle QVDataExecLibraries::open(const std::string& path, bool& loadedNow) {
    loadedNow = false;
    auto it = modules_.find(path);
    if (it != modules_.end()) return it->second;
    plat::LibraryHandle module = plat::openLibrary(path);
    loadedNow = module != nullptr;
    return module;
}

void QVDataExecLibraries::keep(const std::string& path, plat::LibraryHandle module) {
    if (module) modules_.emplace(path, module);
}
