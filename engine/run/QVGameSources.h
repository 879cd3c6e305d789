#pragma once
// Where the game's pictures and data blocks come from, looked up by name: the
// archive first, then the resource library, then the game folder, pictures of
// other types through a picture plug-in. Names may come from variables that a
// network peer sets; like every name a game gives, one that would leave the
// game folder is refused (plat::fs::gamePath).
#include <map>
#include <memory>
#include <string>

#include "engine/controls/QVBinaryData.h"
#include "foundation/QVArchive.h"
#include "platform/gfx/PicturePlugin.h"
#include "platform/sys/Resource.h"

class QVDib;

class QVGameSources {
public:
    QVGameSources();
    ~QVGameSources();

    // The game folder, with or without a trailing separator.
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }
    // Opens the archive folder + name; false (no archive) when it does not open.
    bool openArchive(const std::string& name);
    void setResourceLibrary(std::unique_ptr<plat::ResourceSource> library);
    const plat::ResourceSource* resourceLibrary() const { return library_.get(); }
    // Archive entries of that extension (without the dot, any case) decode through plugin.
    void addArchivePlugin(const std::string& extension,
                          std::unique_ptr<plat::PicturePlugin> plugin);
    size_t archivePluginCount() const { return archivePlugins_.size(); }
    // The application's picture plug-in (not owned) and its resource type.
    void setPicturePlugin(const plat::PicturePlugin* plugin, const std::string& resourceType);
    const plat::PicturePlugin* picturePlugin() const { return plugin_; }
    const std::string& pictureResourceType() const { return pluginType_; }

    bool loadPicture(QVDib& target, const std::string& name) const;
    // out's block is the caller's to free (std::free).
    bool loadBinary(QVBinaryData& out, const std::string& id) const;

private:
    bool loadFromArchive(QVDib& target, const std::string& name, bool& found) const;
    bool loadOutsideArchive(QVDib& target, const std::string& name,
                            const std::string& path) const;

    std::string folder_;
    std::unique_ptr<QVArchive> archive_;
    std::unique_ptr<plat::ResourceSource> library_;
    std::map<std::string, std::unique_ptr<plat::PicturePlugin>> archivePlugins_;
    const plat::PicturePlugin* plugin_ = nullptr;
    std::string pluginType_;
};
