/*
 * Resolves a library name to a path inside the game folder and loads it at most once while cached:
 * the caller passes a fresh module that proves usable to keep, and the destructor closes what was
 * kept.
 */
#include "engine/data/QVDataExecLibraries.h"

#include "platform/sys/GamePath.h"

QVDataExecLibraries::~QVDataExecLibraries() {
    for (auto& [path, module] : modules_) plat::closeLibrary(module);
}

plat::LibraryHandle QVDataExecLibraries::open(const std::string& folder, const std::string& name,
                                              std::string& path, bool& loadedNow) {
    loadedNow = false;
    if (!plat::fs::gamePath(folder, name, path)) {
        path = plat::fs::joinFolder(folder, name);
        return nullptr;
    }
    auto it = modules_.find(path);
    if (it != modules_.end()) return it->second;
    plat::LibraryHandle module = plat::openLibrary(path);
    loadedNow = module != nullptr;
    return module;
}

void QVDataExecLibraries::keep(const std::string& path, plat::LibraryHandle module) {
    // An entry already there wins in emplace, so pass only modules that open reported as
    // loadedNow.
    if (module) modules_.emplace(path, module);
}
