#include "foundation/QVBinaryTable.h"

#include <cstring>

QVBinaryTable::~QVBinaryTable() = default;

bool QVBinaryTable::get(int id, Block& out) const {
    auto it = blocks_.find(id);
    if (it == blocks_.end()) return false;
    out.data = it->second->data();
    out.length = it->second->length();
    return true;
}

bool QVBinaryTable::replace(int id, std::unique_ptr<QVBinaryValue> value) {
    auto it = blocks_.find(id);
    if (it == blocks_.end() || !value) return false;
    it->second = std::move(value);
    return true;
}

bool QVBinaryTable::set(int id, std::unique_ptr<QVBinaryValue> value) {
    if (!value) return false;
    blocks_[id] = std::move(value);
    return true;
}

void QVBinaryTable::copyTo(QVBinaryTable& target) const {
    if (&target == this) return;
    QVObject::copyTo(target);
    target.blocks_.clear();
    for (const auto& [id, value] : blocks_) target.blocks_.emplace(id, value->clone());
}

bool QVBinaryTable::remove(int id) { return blocks_.erase(id) != 0; }

bool QVBinaryTable::removeRange(int low, int high) {
    if (blocks_.empty()) return false;
    if (low > high) return true;
    blocks_.erase(blocks_.lower_bound(low), blocks_.upper_bound(high));
    return true;
}

bool QVBinaryTable::acceptsStoredBinary(int id) const { return blocks_.count(id) != 0; }

bool QVBinaryTable::serializeBuffer(bool write, uint8_t* buffer, uint32_t& position,
                                    uint32_t size) {
    if (write) return writeBlocks(buffer, position, size);
    if (!buffer || !QVObject::serializeBuffer(false, buffer, position, size)) return false;
    return readBlocks(buffer, position, size);
}

bool QVBinaryTable::writeBlocks(uint8_t* buffer, uint32_t& position, uint32_t size) {
    if (blocks_.size() >= kMaxValueCount) return false;
    uint32_t bagLength = 0;
    if (!QVObject::serializeBuffer(true, nullptr, bagLength, 0))
        return false;
    uint64_t length = uint64_t{bagLength} + 4 + 1;
    for (const auto& [id, value] : blocks_)
        length += 8 + (value->length() ? uint64_t{value->length()} + 1 : 0);
    if (length > UINT32_MAX - uint64_t{position}) return false;
    if (!buffer) {
        position += static_cast<uint32_t>(length);
        return true;
    }
    if (!fits(position, static_cast<uint32_t>(length), size)) return false;
    uint32_t at = position;
    if (!QVObject::serializeBuffer(true, buffer, at, size))
        return false;
    putU32(buffer + at, static_cast<uint32_t>(blocks_.size()));
    at += 4;
    for (const auto& [id, value] : blocks_) {
        putU32(buffer + at, static_cast<uint32_t>(id));
        putU32(buffer + at + 4, value->length());
        at += 8;
        if (value->length()) {
            std::memcpy(buffer + at, value->data(), value->length());
            buffer[at + value->length()] = 0;
            at += value->length() + 1;
        }
    }
    buffer[at] = 0;  // the spare byte
    position += static_cast<uint32_t>(length);
    return true;
}

bool QVBinaryTable::readBlocks(const uint8_t* buffer, uint32_t& position, uint32_t size) {
    // Blocks are gathered aside first, so admission is judged against the table
    // as registered; the table then holds exactly what was read.
    std::map<int32_t, std::unique_ptr<QVBinaryValue>> fresh;
    bool ok = [&] {
        if (!fits(position, 4, size)) return false;
        uint32_t count = getU32(buffer + position);
        position += 4;
        if (count >= kMaxValueCount) return false;
        for (uint32_t i = 0; i < count; ++i) {
            // Each field must leave at least one byte behind it.
            if (!fits(position, 5, size) || !fits(position + 4, 5, size)) return false;
            int32_t id = static_cast<int32_t>(getU32(buffer + position));
            uint32_t length = getU32(buffer + position + 4);
            position += 8;
            if (length == 0) continue;
            if (length == UINT32_MAX || !fits(position, length + 1, size)) return false;
            if (acceptsStoredBinary(id))
                fresh[id] = std::make_unique<QVBinaryValue>(buffer + position, length);
            position += length + 1;
        }
        return fits(position, 1, size);  // the spare byte
    }();
    blocks_ = std::move(fresh);
    if (position < UINT32_MAX) ++position;
    return ok;
}
