/*
 * Turns one param node into its kind, position, colours, font and conditions. load settles the
 * kind first and stops there if none is named, then walks the children once. Texts and picture
 * names are kept as node pointers instead of copies, so their values can change without another
 * load, and the nodes must outlive the param.
 */
#include "plugins/cardvisual/QVCardVisualParam.h"

#include "datanode/QVDataNode.h"
#include "foundation/QVTraceManager.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NumberHelpers.h"
#include "plugins/cardvisual/QVCardStatusFormat.h"

bool QVCardVisualParam::load() {
    using plat::text::equalsNoCase;
    static constexpr struct {
        const char* path;
        uint8_t kind;
    } kKinds[] = {
        {"Param/TextType", kText},
        {"Param/ImageType", kPicture},
        {"Param/AnimeType", kAnime},
    };
    QVDataNode* kindNode = nullptr;
    // The first match in table order wins: a param with both TextType and ImageType is a text. The
    // paths start with Param, the name of node_ itself.
    for (const auto& k : kKinds) {
        kindNode = findNodePath(node_, k.path);
        if (kindNode) {
            kind = k.kind;
            break;
        }
    }
    if (!kindNode) {
        // A definition error of the game data: the param is left out.
        traceOut("card param without kind. ignored.");
        return false;
    }
    // Assigned before the walk, because FontSize and ColorPattern add their bits to flags there.
    flags = equalsNoCase(kindNode->getValue(), "REF") ? kRef : 0;
    colorPattern.clear();
    x = 0;
    y = 0;
    for (QVDataNode* c = node_->getFirstChild(); c; c = c->getNext()) {
        const char* name = c->getName();
        if (equalsNoCase(name, "Text") || equalsNoCase(name, "ResId")) {
            source = c;
        } else if (equalsNoCase(name, "AnimePatternId")) {
            animePatternId = c;
        } else if (equalsNoCase(name, "ColorText")) {
            colorText = c;
        } else if (equalsNoCase(name, "Condition")) {
            auto condition = std::make_unique<QVCardCondition>();
            // A condition that fails to load, such as one without a target, is dropped and so does
            // not restrict the param.
            if (condition->load(c)) conditions.push_back(std::move(condition));
        } else if (equalsNoCase(name, "ColorPattern")) {
            loadColorPattern(c);
        } else if (equalsNoCase(name, "FontSize")) {
            ownFont = format_->makeFont(toInt(c->getValue()));
            flags |= kOwnFont;
        } else if (equalsNoCase(name, "X")) {
            // Kept within a bound so that adding the card's position cannot overflow.
            x = clampFar(toInt(c->getValue()));
        } else if (equalsNoCase(name, "Y")) {
            y = clampFar(toInt(c->getValue()));
        }
    }
    return true;
}

void QVCardVisualParam::loadColorPattern(QVDataNode* node) {
    const std::string text = childNodeValue(node, "Text");
    const plat::ColorRef c = parseColor(childNodeValue(node, "Color").c_str());
    // An entry without a Text sets the fallback colour, and the last such entry wins.
    if (text.empty())
        color = c;
    else
        colorPattern.emplace(text, c);  // the first colour of a text stays
    flags |= kColorPattern;
}

plat::ColorRef QVCardVisualParam::patternColor(const std::string& key) const {
    // Matches the exact text, case included. With fire mapped to red and a fallback of green, the
    // key water gives green.
    auto found = colorPattern.find(key);
    return found != colorPattern.end() ? found->second : color;
}
