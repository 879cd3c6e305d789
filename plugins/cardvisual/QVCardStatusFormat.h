#pragma once
// A status format: the params that paint a card, with the font and colour its
// texts use unless a param has its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "plugins/cardvisual/QVCardVisualParam.h"

class QVDataNode;

class QVCardStatusFormat {
public:
    virtual ~QVCardStatusFormat() = default;

    // Reads a "StatusFormat" node; answers its Index (empty when it has none).
    std::string load(QVDataNode* node);
    // The font of the format's settings at the given height.
    std::shared_ptr<plat::Font> makeFont(int height) const;

    std::vector<std::unique_ptr<QVCardVisualParam>> params;
    std::string fontName = "ＭＳ 明朝";
    std::shared_ptr<plat::Font> font;
    plat::ColorRef defaultTextColor = 0;
    int32_t defaultFontSize = 12;
};
