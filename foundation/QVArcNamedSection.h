#pragma once
// The archive's section class: one parameter, id 1 "Section", the section's
// name. It has no memory form.
#include "foundation/QVArcSection.h"

class QVArcNamedSection : public QVArcSection {
public:
    static constexpr int kTypeId = 9801;
    static constexpr int kSectionId = 1;

    QVArcNamedSection() { registerDefaults(); }

    bool serializeBuffer(bool write, uint8_t* buffer, uint32_t& position, uint32_t size) override;
    bool registerDefaults() override;
    std::string getParamName(int id) const override;
    int getParamId(const char* name) const override;
    int getTypeId() const override { return kTypeId; }

    std::string sectionName() const;
};

// The archive's record factory: a section whatever the type number.
QVObject* createArcSection(int typeId, const char* text, const char* paramText);
