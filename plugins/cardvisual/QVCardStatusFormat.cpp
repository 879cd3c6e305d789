/*
 * Reads a status format's settings and params from its node and builds fonts from its face name.
 * load() creates no font, so the font field has to be filled separately.
 */
#include "plugins/cardvisual/QVCardStatusFormat.h"

#include "datanode/QVDataNode.h"
#include "foundation/TextUtil.h"
#include "platform/text/Cp932.h"

std::string QVCardStatusFormat::load(QVDataNode* node) {
    using plat::text::equalsNoCase;
    std::string key;
    for (QVDataNode* c = node ? node->getFirstChild() : nullptr; c; c = c->getNext()) {
        const char* name = c->getName();
        if (equalsNoCase(name, "Index")) {
            key = c->getValue();
        } else if (equalsNoCase(name, "FontName")) {
            fontName = c->getValue();
        } else if (equalsNoCase(name, "DefaultFontSize")) {
            defaultFontSize = toInt(c->getValue());
        } else if (equalsNoCase(name, "DefaultTextColor")) {
            defaultTextColor = parseColor(c->getValue());
        } else if (equalsNoCase(name, "Param")) {
            auto param = std::make_unique<QVCardVisualParam>(c, this);
            // A param that fails to load is dropped. The order kept here is the order in which a
            // card paints them.
            if (param->load()) params.push_back(std::move(param));
        }
    }
    return key;
}

// defaultFontSize is not applied here; the caller passes the height it wants.
std::shared_ptr<plat::Font> QVCardStatusFormat::makeFont(int height) const {
    plat::LogFont lf;
    lf.lfHeight = height;
    lf.lfWeight = plat::FW_NORMAL;
    lf.lfCharSet = plat::SHIFTJIS_CHARSET;
    lf.lfFaceName = fontName;
    return plat::Font::create(lf);
}
