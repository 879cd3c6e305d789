#pragma once
// One param of a status format: a text, a picture or an animated picture at an
// offset inside the card, drawn only while all its conditions hold.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "plugins/cardvisual/QVCardCondition.h"

class QVDataNode;
class QVCardStatusFormat;

class QVCardVisualParam {
public:
    static constexpr uint8_t kRef = 1;
    static constexpr uint8_t kOwnFont = 2;
    static constexpr uint8_t kColorPattern = 4;
    // Kind bits: picture, animation.
    static constexpr uint8_t kText = 0;
    static constexpr uint8_t kPicture = 1;
    static constexpr uint8_t kAnime = 3;

    QVCardVisualParam(QVDataNode* node, QVCardStatusFormat* format)
        : node_(node), format_(format) {}
    virtual ~QVCardVisualParam() = default;

    // Reads the param's node; false, with a trace line, for a param that names
    // no kind, which is left out of its format.
    bool load();

    bool isPicture() const { return kind & kPicture; }
    bool isAnime() const { return (kind & kAnime) == kAnime; }
    bool isRef() const { return flags & kRef; }
    // The colour of a text: the pattern's colour for key, or Color.
    plat::ColorRef patternColor(const std::string& key) const;

    uint8_t flags = 0;
    uint8_t kind = kText;
    QVDataNode* source = nullptr;
    QVDataNode* animePatternId = nullptr;
    QVDataNode* colorText = nullptr;
    std::shared_ptr<plat::Font> ownFont;
    plat::ColorRef color = 0;
    std::vector<std::unique_ptr<QVCardCondition>> conditions;
    std::map<std::string, plat::ColorRef> colorPattern;
    int32_t x = 0;
    int32_t y = 0;

private:
    void loadColorPattern(QVDataNode* node);

    QVDataNode* node_;
    QVCardStatusFormat* format_;
};
