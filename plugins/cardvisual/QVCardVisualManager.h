#pragma once
// The status formats and animation patterns that a control paints its cards
// with, read from the format node the script hands over, and how it gets the
// pictures they name.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Types.h"
#include "plugins/cardvisual/QVCardAnimePattern.h"
#include "plugins/cardvisual/QVCardPictureCache.h"
#include "plugins/cardvisual/QVCardStatusFormat.h"

class QVDataNode;
class QVDib;
struct QVCustomCtrlInfo;

// Where a control's card pictures come from.
struct QVCardPictureSource {
    const QVCustomCtrlInfo* record = nullptr;
    plat::HWND parent = 0;
    QVCardPictureCache* cache = nullptr;
    // DibInQuavel: the host's cache (WM_QV_TAKEPICTURE) instead of the control's.
    bool fromHost = false;
};

class QVCardVisualManager {
public:
    virtual ~QVCardVisualManager() = default;

    // Reads the "StatusFormat" and "AnimePattern" children of node; false for
    // a null node.
    bool load(QVDataNode* node);
    void clear();

    // The format whose Index is key (exact text), or null.
    const QVCardStatusFormat* format(const std::string& key) const;
    const QVCardAnimePattern* pattern(const std::string& name) const;
    // The picture of a name, or null; found is 1 when it was cached already.
    // The control's cache keeps the pictures it loads; the host keeps its own.
    QVDib* picture(const std::string& name, const QVCardPictureSource& source, int& found) const;
    // Loads the animation frames ahead of time, as many as the host's picture
    // cache has room for; answers how many were not present before.
    int preload(const QVCardPictureSource& source) const;

    std::map<std::string, std::unique_ptr<QVCardStatusFormat>> formats;
    std::map<std::string, std::unique_ptr<QVCardAnimePattern>> patterns;
};
