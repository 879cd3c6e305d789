/*
 * Loads control plug-in libraries on first request and hands out the cached handle afterwards. get
 * looks the name up, opens the file inside the game folder, asks the library for its version and
 * stores the handle only if the answer is high enough. A failure on that path is traced, reported
 * through the site and answered with null. The destructor closes what the cache holds, so handles
 * must not be used after it.
 */
#include "engine/controls/QVCtrlLibraries.h"

#include "engine/controls/QVCtrlHostSite.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/GamePath.h"
#include "platform/text/Format.h"
#include "pluginbase/QVCustomCtrlInfo.h"

QVCtrlLibraries::~QVCtrlLibraries() {
    for (auto& [name, library] : libraries_) plat::closeLibrary(library);
}

plat::LibraryHandle QVCtrlLibraries::get(const std::string& folder, const std::string& name,
                                         QVCtrlHostSite& site) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    std::string path;
    plat::LibraryHandle library = nullptr;
    // A name that leaves the game folder fails as a missing library does.
    if (plat::fs::gamePath(folder, name, path)) library = plat::openLibrary(path);
    if (!library) {
        if (path.empty()) path = plat::fs::joinFolder(folder, name);
        traceOut("failed load library. path=%s", path.c_str());
        site.debugWarning(
            256, plat::format("カスタムコントロールライブラリのロードに失敗しました。 path=%s",
                              path.c_str()));
        return nullptr;
    }
    auto version = reinterpret_cast<QVGetLibraryVersionFn>(
        plat::findSymbol(library, kQVGetLibraryVersionName));
    // A library without the version function counts as version 0; the two cases are told apart
    // below only for the message.
    const int32_t answer = version ? version() : 0;
    if (!version || answer < kQVLibraryVersion) {
        traceOut("failed invalid library version. path=%s", path.c_str());
        if (version) {
            traceOut("version=%d", answer);
            site.debugWarning(256, plat::format("指定したカスタムコントロールライブラリは、本バー"
                                                "ジョンに対応してません。 path=%s, version=%d",
                                                path.c_str(), answer));
        } else {
            site.debugWarning(
                256, plat::format("quavelのカスタムコントロールライブラリではありません。 path=%s",
                                  path.c_str()));
        }
        // version points into the library's code, so it must not be called after this.
        plat::closeLibrary(library);
        return nullptr;
    }
    libraries_.emplace(name, library);
    return library;
}
