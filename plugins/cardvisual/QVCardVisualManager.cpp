/*
 * Reads the format node into two maps and hands out the pictures that formats and patterns name. A
 * later load adds just the keys that are not there yet, so a fresh read needs clear first. The
 * params keep pointers to their nodes, so the node tree must outlive what was loaded from it.
 * Pictures are kept in the caller's QVCardPictureCache or by the host, and preload goes through
 * picture so that it fills the same store a draw reads.
 */
#include "plugins/cardvisual/QVCardVisualManager.h"

#include "datanode/QVDataNode.h"
#include "foundation/QVDib.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/PictureLoading.h"
#include "pluginbase/QVCustomCtrlInfo.h"

bool QVCardVisualManager::load(QVDataNode* node) {
    using plat::text::equalsNoCase;
    if (!node) return false;
    for (QVDataNode* c = node->getFirstChild(); c; c = c->getNext()) {
        const char* name = c->getName();
        if (equalsNoCase(name, "StatusFormat")) {
            auto format = std::make_unique<QVCardStatusFormat>();
            const std::string key = format->load(c);
            if (key.empty() || format->params.empty()) continue;
            if (formats.count(key)) continue;  // the first format of an Index stays
            // Made after the duplicate check, so a format that is dropped costs no default font.
            format->font = format->makeFont(format->defaultFontSize);
            formats.emplace(key, std::move(format));
        } else if (equalsNoCase(name, "AnimePattern")) {
            const std::string key = c->getValue();
            // As with formats, the first pattern of a name stays, and the frames of a later one
            // are not read.
            if (patterns.count(key)) continue;
            auto pattern = std::make_unique<QVCardAnimePattern>();
            for (QVDataNode* f = c->getFirstChild(); f; f = f->getNext())
                if (equalsNoCase(f->getName(), "Anime")) pattern->frames.push_back(f->getValue());
            patterns.emplace(key, std::move(pattern));
        }
    }
    return true;
}

void QVCardVisualManager::clear() {
    formats.clear();
    patterns.clear();
}

const QVCardStatusFormat* QVCardVisualManager::format(const std::string& key) const {
    auto found = formats.find(key);
    return found != formats.end() ? found->second.get() : nullptr;
}

const QVCardAnimePattern* QVCardVisualManager::pattern(const std::string& name) const {
    auto found = patterns.find(name);
    return found != patterns.end() ? found->second.get() : nullptr;
}

QVDib* QVCardVisualManager::picture(const std::string& name, const QVCardPictureSource& source,
                                    int& found) const {
    found = 0;
    QVCardPictureCache* cache = source.cache;
    // A name that failed is answered with null from either source until it leaves the failed set,
    // so repeated draws do not ask for it again.
    if (name.empty() || !cache || cache->failed.count(name)) return nullptr;
    if (source.fromHost) {
        // The host fills this local through its address during the send. If it is still null
        // afterwards, the name counts as failed.
        QVDib* picture = nullptr;
        found = static_cast<int>(plat::sendMessage(source.parent, WM_QV_TAKEPICTURE,
                                                   reinterpret_cast<plat::WPARAM>(&picture),
                                                   reinterpret_cast<plat::LPARAM>(name.c_str())));
        if (!picture) cache->failed.insert(name);
        return picture;
    }
    auto cached = cache->pictures.find(name);
    if (cached != cache->pictures.end()) {
        found = 1;
        return cached->second.get();
    }
    auto picture = std::make_unique<QVDib>();
    const QVCustomCtrlInfo* r = source.record;
    // A null record is a failed load too; it is tested first because the arguments after it read
    // r.
    if (!r || !loadPicture(picture.get(), name.c_str(), r->imageResourceType.c_str(),
                           r->imagePlugin, r->resourceModule, source.parent)) {
        traceOut("load failed. ResId=%s", name.c_str());
        cache->failed.insert(name);
        return nullptr;
    }
    // Taken before the move empties picture. The cache owns the picture, so the pointer is good
    // for as long as its entry.
    QVDib* kept = picture.get();
    cache->pictures.emplace(name, std::move(picture));
    return kept;
}

int QVCardVisualManager::preload(const QVCardPictureSource& source) const {
    // Stays 0 when the host does not write it, and then nothing is loaded.
    int32_t room = 0;
    plat::sendMessage(source.parent, WM_QV_PICTURECACHE, reinterpret_cast<plat::WPARAM>(&room), 0);
    int count = 0;
    for (const auto& [key, pattern] : patterns) {
        for (const std::string& frame : pattern->frames) {
            if (count >= room) return count;
            int found = 0;
            picture(frame, source, found);
            // A failed picture leaves found at 0 and uses up room as well: with room 2, one good
            // and one missing frame end the run.
            if (found == 0) ++count;
        }
    }
    return count;
}
