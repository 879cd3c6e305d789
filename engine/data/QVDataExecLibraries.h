#pragma once
// The node libraries that data statements loaded, by full path. A library
// stays loaded until the cache goes with the engine; trees a library made must
// be gone by then, since their code lives in it.
#include <map>
#include <string>

#include "platform/sys/Library.h"

class QVDataExecLibraries {
public:
    QVDataExecLibraries() = default;
    QVDataExecLibraries(const QVDataExecLibraries&) = delete;
    QVDataExecLibraries& operator=(const QVDataExecLibraries&) = delete;
    ~QVDataExecLibraries();

    // The library name of a statement, in folder: path := its path (the key
    // of the cache); the cached module of path, else path opened now
    // (loadedNow true) and not yet cached. Null when it cannot be opened, and
    // for a name that leaves the folder, which is not opened (traced).
    plat::LibraryHandle open(const std::string& folder, const std::string& name, std::string& path,
                             bool& loadedNow);
    void keep(const std::string& path, plat::LibraryHandle module);
    // A module opened now that turned out unusable.
    static void drop(plat::LibraryHandle module) { plat::closeLibrary(module); }

    size_t size() const { return modules_.size(); }

private:
    std::map<std::string, plat::LibraryHandle> modules_;
};
