#pragma once
// One record of the save file: the common record or a save slot. Its ids are
// numbered by variable (20001 + 100 k ...), so it admits every id it reads.
#include "foundation/QVBinaryTable.h"

class QVSaveData : public QVBinaryTable {
public:
    static constexpr int kTime = 10000;
    static constexpr int kCount = 20000;
    static constexpr int kVarBase = 20001;
    static constexpr int kVarStep = 100;
    static constexpr int kSpare = 30000;
    static constexpr int kLabel = 40000;
    static constexpr int kTitle = 40001;
    static constexpr int kGameName = 40002;
    static constexpr int kPicture = 40011;  // + 10 per layer; x and y follow
    static constexpr int kMusic = 40040;
    static constexpr int kMessageShown = 60 + 40000;

    QVSaveData();
    ~QVSaveData() override;

    // The list readers' factory: every record is a QVSaveData.
    static QVObject* create(int typeId, const char* text, const char* paramText);
    // The seconds of 2003-01-01 00:00:00 local time, the time of a fresh slot.
    static uint32_t freshTime();

    // The fields are declared by the constructor.
    bool registerDefaults() override { return true; }
    std::string getParamName(int) const override { return {}; }
    int getParamId(const char*) const override { return 0; }
    int getTypeId() const override { return 0; }
    bool acceptsStoredId(int) const override { return true; }
    bool acceptsStoredBinary(int) const override { return true; }

private:
    void declareFields();
};
