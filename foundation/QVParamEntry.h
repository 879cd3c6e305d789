#pragma once
// One (id, text) value, used to pass a bag's values in bulk.
#include <cstdint>
#include <string>

class QVParamEntry {
public:
    QVParamEntry() = default;
    QVParamEntry(int32_t entryId, std::string entryText) : id(entryId), text(std::move(entryText)) {}
    virtual ~QVParamEntry();
    QVParamEntry(const QVParamEntry&) = default;
    QVParamEntry& operator=(const QVParamEntry&) = default;

    int32_t id = 0;
    std::string text;
};
