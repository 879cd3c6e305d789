#include "pluginbase/PictureLoading.h"

#include <cstring>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "platform/sys/GamePath.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/QVCustomCtrlInfo.h"

namespace {

// The extension of the last path element, with its dot; empty when none.
std::string extensionOf(const std::string& name) {
    size_t start = 0;
    for (char sep : {'\\', '/'}) {
        const size_t at = plat::text::findLastChar(name, sep);
        if (at != std::string::npos && at + 1 > start) start = at + 1;
    }
    const std::string last = name.substr(start);
    const size_t dot = plat::text::findLastChar(last, '.');
    return dot == std::string::npos ? std::string() : last.substr(dot);
}

}  // namespace

bool loadPicture(QVDib* picture, const char* name, const char* imageResourceType,
                 const plat::PicturePlugin* imagePlugin, const plat::ResourceSource* resourceModule,
                 plat::HWND host) {
    if (!picture) return false;
    const std::string text = name ? name : "";
    if (host) {
        picture->destroy();
        plat::sendMessage(host, WM_QV_LOADPICTURE, reinterpret_cast<plat::WPARAM>(picture),
                          reinterpret_cast<plat::LPARAM>(text.c_str()));
        if (picture->isValid()) return true;
    }
    // Resources are looked up by the name; a file only inside the game folder.
    std::string path;
    const bool file = programFolderPath(text, path);
    if (imagePlugin && !plat::text::equalsNoCase(extensionOf(text), ".BMP")) {
        if (resourceModule &&
            picture->loadResourceViaPlugin(text.c_str(), imageResourceType ? imageResourceType : "",
                                           imagePlugin, resourceModule))
            return true;
        return file && picture->loadFileViaPlugin(path.c_str(), imagePlugin);
    }
    if (resourceModule && picture->loadResource(text.c_str(), resourceModule)) return true;
    return file && picture->loadFile(path.c_str());
}

bool programFolderPath(const std::string& name, std::string& path) {
    return plat::fs::gamePath(getModuleDirectory(), name, path);
}

bool drawBackground(const QVCustomCtrlInfo& info, QVDib* backBuffer, QVDibDC& backBufferDC,
                    const plat::Rect* clip) {
    const QVDib* background = info.background;
    // Every background here is a picture; a foreign object is not copied from.
    if (!background || !backBuffer || !isQVDib(background) || !background->isValid()) return false;
    const plat::Rect& r = info.rect;
    if (!clip) {
        const plat::Point from{r.left, r.top};
        const plat::Point to{0, 0};
        const plat::Size size{r.width(), r.height()};
        backBuffer->copy(background, &from, &to, &size);
        return true;
    }
    // Read where the clip lies in the background, so the refreshed part lines
    // up with the rest of the back buffer.
    plat::Size size{clip->width(), clip->height()};
    const plat::Point from{r.left + clip->left, r.top + clip->top};
    const plat::Point to{clip->left, clip->top};
    if (!backBuffer->clipRects(background, &from, &to, &size)) return false;
    backBuffer->copy(background, &from, &to, &size);
    return true;
}

bool isQVDib(const QVDib* object) {
    if (!object) return false;
    for (const QVRuntimeClass* c = object->getRuntimeClass(); c; c = c->baseClass)
        if (c->className && std::strcmp(c->className, "QVDib") == 0) return true;
    return false;
}
