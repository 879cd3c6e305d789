/*
 * Builds a save record with the values of an unused slot: no variables, a used word of 0 and a
 * fixed default date.
 */
#include "engine/save/QVSaveData.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "foundation/QVBinaryValue.h"

QVSaveData::QVSaveData() {
    declareFields();
}

QVSaveData::~QVSaveData() = default;

QVObject* QVSaveData::create(int, const char*, const char*) {
    return new QVSaveData();
}

uint32_t QVSaveData::freshTime() {
    std::tm when{};
    when.tm_year = 2003 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_isdst = -1;
    std::time_t t = std::mktime(&when);
    // A failed mktime returns -1, which becomes 0 here.
    return t < 0 ? 0u : static_cast<uint32_t>(t);
}

void QVSaveData::declareFields() {
    addText(kCount, "0");
    addText(kSpare, "0");
    uint8_t bytes[8] = {};
    uint32_t seconds = freshTime();
    // The first four bytes stay 0 as the used word; the seconds follow, low byte first, as getTime
    // expects.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(seconds >> (8 * i));
    set(kTime, std::make_unique<QVBinaryValue>(bytes, static_cast<uint32_t>(sizeof bytes)));
}
