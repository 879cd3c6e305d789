#include "foundation/QVArcEntry.h"

QVArcEntry::~QVArcEntry() = default;

void QVArcEntry::detach(std::unique_ptr<uint8_t[]>& out, uint32_t& outSize) {
    out = std::move(data);
    outSize = size;
    size = 0;
}

void QVArcEntry::copyDescription(const QVArcEntry& other) {
    data.reset();
    size = other.size;
    sourcePath = other.sourcePath;
    name = other.name;
    extension = other.extension;
    offset = other.offset;
    loaded = other.loaded;
}
