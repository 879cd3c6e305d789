#include "foundation/QVArcNamedSection.h"

#include "platform/text/Cp932.h"

bool QVArcNamedSection::serializeBuffer(bool, uint8_t*, uint32_t&, uint32_t) { return false; }

bool QVArcNamedSection::registerDefaults() { return addText(kSectionId, ""); }

std::string QVArcNamedSection::getParamName(int id) const {
    return id == kSectionId ? "Section" : "";
}

int QVArcNamedSection::getParamId(const char* name) const {
    return name && plat::text::equalsNoCase(name, "Section") ? kSectionId : 0;
}

std::string QVArcNamedSection::sectionName() const {
    std::string name;
    getText(kSectionId, name);
    return name;
}

QVObject* createArcSection(int, const char*, const char*) { return new QVArcNamedSection; }
