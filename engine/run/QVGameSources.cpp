/*
 * Loads pictures and binary data by name from an archive, a resource library or the game folder. A
 * picture name is first checked against the folder, then looked up in the archive, and only a name
 * the archive does not hold goes on to the library and last to a file; binary data comes from the
 * archive alone. The folder has to be set before the archive is opened, since the archive is
 * looked for in it. The library and the archive plugins are owned here, the general picture plugin
 * is only borrowed.
 */
#include "engine/run/QVGameSources.h"

#include <cstdlib>
#include <cstring>

#include "engine/run/QVDebugText.h"
#include "foundation/QVDib.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/GamePath.h"
#include "platform/text/Cp932.h"

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The extension after the last dot of the last path part, without the dot.
std::string extensionOf(const std::string& name) {
    size_t start = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Both bytes of a double-byte character are skipped, because in code page 932 the second
        // one can equal a backslash and would pass for a separator.
        if (plat::text::isLeadByte(c) && i + 1 < name.size()) {
            i += 2;
            continue;
        }
        if (isSeparator(name[i])) start = i + 1;
        if (name[i] == '.') dot = i;
        ++i;
    }
    // A dot before the last separator belongs to a folder: "pic.v2/title" has its dot at 3 and its
    // last part at 7, so there is no extension.
    if (dot == std::string::npos || dot < start) return {};
    return name.substr(dot + 1);
}

}  // namespace

QVGameSources::QVGameSources() = default;
QVGameSources::~QVGameSources() = default;

void QVGameSources::setFolder(const std::string& folder) {
    folder_ = folder;
    // The folder is kept with a separator at its end, "data" as "data/", while an empty folder
    // stays empty.
    if (!folder_.empty() && !isSeparator(folder_.back())) folder_ += '/';
}

bool QVGameSources::openArchive(const std::string& name) {
    // The old archive is closed first, so after a failure none is open and pictures come from the
    // library or the folder.
    archive_.reset();
    std::string path;
    if (!plat::fs::gamePath(folder_, name, path)) return false;
    auto archive = std::make_unique<QVArchive>();
    if (!archive->open(folder_.c_str(), name.c_str())) return false;
    archive_ = std::move(archive);
    return true;
}

void QVGameSources::setResourceLibrary(std::unique_ptr<plat::ResourceSource> library) {
    library_ = std::move(library);
}

void QVGameSources::addArchivePlugin(const std::string& extension,
                                     std::unique_ptr<plat::PicturePlugin> plugin) {
    if (extension.empty() || !plugin) return;
    archivePlugins_[plat::text::toLowerAscii(extension)] = std::move(plugin);
}

void QVGameSources::setPicturePlugin(const plat::PicturePlugin* plugin,
                                     const std::string& resourceType) {
    // Only the pointer is kept, so the plugin must outlive its use here. Null switches back to
    // loading without a plugin.
    plugin_ = plugin;
    pluginType_ = resourceType;
}

bool QVGameSources::loadFromArchive(QVDib& target, const std::string& name, bool& found) const {
    found = false;
    if (!archive_) return false;
    QVArcEntry entry;
    // The result of read is not used; whether the entry got a name decides if the archive holds
    // the picture. found then tells the caller to stop here, even when the load fails.
    archive_->read(nullptr, name.c_str(), entry);
    // A name the archive lists but cannot read is still the archive's.
    found = !entry.name.empty();
    if (!found) return false;
    bool ok = false;
    if (entry.data) {
        auto plugin = archivePlugins_.find(entry.extension);
        if (plugin != archivePlugins_.end())
            ok = target.loadMemoryViaPlugin(entry.data.get(), entry.size, plugin->second.get());
        else
            ok = target.loadPacked(entry.data.get(), entry.size);
    }
    if (!ok) {
        debugPrint(256, "画像データのロードに失敗しました(Archive)。 resId=%s", name.c_str());
        return false;
    }
    return target.convertTo24();
}

bool QVGameSources::loadOutsideArchive(QVDib& target, const std::string& name,
                                       const std::string& path) const {
    // Bitmaps go past the plugin, whatever the case of their extension. On both ways the library
    // is asked before the file.
    if (!plugin_ || plat::text::equalsNoCase(extensionOf(name), "bmp")) {
        if (library_ && target.loadResource(name.c_str(), library_.get())) return true;
        return target.loadFile(path.c_str());
    }
    if (library_ &&
        target.loadResourceViaPlugin(name.c_str(), pluginType_.c_str(), plugin_, library_.get()))
        return true;
    return target.loadFileViaPlugin(path.c_str(), plugin_);
}

bool QVGameSources::loadPicture(QVDib& target, const std::string& name) const {
    if (name.empty()) {
        debugPrint(128, "画像データに指定したresId が空です。");
        return false;
    }
    std::string path;
    // The name has to pass this check even if the archive would hold it.
    if (!plat::fs::gamePath(folder_, name, path)) {
        debugPrint(256, "画像データのロードに失敗しました。 resId=%s", name.c_str());
        target.destroy();
        return false;
    }
    bool inArchive = false;
    bool ok = loadFromArchive(target, name, inArchive);
    // A damaged archive entry fails for good; a file of the same name in the folder does not stand
    // in for it.
    if (inArchive) return ok;
    if (!loadOutsideArchive(target, name, path)) {
        debugPrint(256, "画像データのロードに失敗しました。 resId=%s", name.c_str());
        return false;
    }
    return target.convertTo24();
}

bool QVGameSources::loadBinary(QVBinaryData& out, const std::string& id) const {
    if (id.empty()) {
        debugPrint(128, "バイナリデータに指定したresId が空です。");
        return false;
    }
    QVArcEntry entry;
    if (!archive_ || !archive_->read(nullptr, id.c_str(), entry) || !entry.data ||
        entry.size > static_cast<uint32_t>(INT32_MAX)) {
        debugPrint(128, "バイナリデータに指定したresId が不正です。");
        return false;
    }
    // One byte more keeps the terminating zero the entry carries.
    auto* block = static_cast<uint8_t*>(std::malloc(size_t{entry.size} + 1));
    if (!block) return false;
    std::memcpy(block, entry.data.get(), size_t{entry.size} + 1);
    out.size = static_cast<int32_t>(entry.size);
    // The malloc block passes to out here. On every failure above, out is left unchanged.
    out.data = block;
    return true;
}
