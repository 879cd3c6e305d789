#pragma once
// The control plug-in libraries the host has loaded, by file name. A library
// enters only after its version check passed, and stays loaded until the
// cache goes, also after its controls are gone.
#include <map>
#include <string>

#include "platform/sys/Library.h"

class QVCtrlHostSite;

class QVCtrlLibraries {
public:
    QVCtrlLibraries() = default;
    QVCtrlLibraries(const QVCtrlLibraries&) = delete;
    QVCtrlLibraries& operator=(const QVCtrlLibraries&) = delete;
    ~QVCtrlLibraries();

    // The cached library, or the library loaded from folder + name and
    // checked; null (traced, and the author told through site) when it
    // cannot be loaded or answers a version below 0x20000, and it is then
    // closed again, so the next statement tries afresh.
    plat::LibraryHandle get(const std::string& folder, const std::string& name,
                            QVCtrlHostSite& site);
    size_t size() const { return libraries_.size(); }

private:
    std::map<std::string, plat::LibraryHandle> libraries_;
};
