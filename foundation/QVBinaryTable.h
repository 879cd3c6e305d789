#pragma once
// A property bag with a table of owned byte blocks by id. Its memory form is the
// bag's followed by the blocks:
//   bag memory form, count u32, per block (ascending id): id i32, length u32,
//   bytes + zero when length > 0; one spare byte.
// Like the bag's values, the reader stores only blocks whose ids the table
// admits (acceptsStoredBinary: by default the ids already present).
#include <cstdint>
#include <map>
#include <memory>

#include "foundation/QVBinaryValue.h"
#include "foundation/QVObject.h"

class QVBinaryTable : public QVObject {
public:
    struct Block {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
    };

    ~QVBinaryTable() override;

    bool serializeBuffer(bool write, uint8_t* buffer, uint32_t& position, uint32_t size) override;

    // The block's bytes, not copied; false when absent.
    virtual bool get(int id, Block& out) const;
    // Replaces a present block; false (and the value is dropped) when absent or null.
    virtual bool replace(int id, std::unique_ptr<QVBinaryValue> value);
    // Replaces or inserts; false only for a null value.
    virtual bool set(int id, std::unique_ptr<QVBinaryValue> value);
    // The bag part as QVObject::copyTo, then the target's blocks become clones of these.
    virtual void copyTo(QVBinaryTable& target) const;
    virtual bool remove(int id);
    // Removes every block with an id in [low, high]; false when the table is empty.
    virtual bool removeRange(int low, int high);
    virtual bool acceptsStoredBinary(int id) const;

    const std::map<int32_t, std::unique_ptr<QVBinaryValue>>& blocks() const { return blocks_; }

    using QVObject::copyTo;

private:
    bool writeBlocks(uint8_t* buffer, uint32_t& position, uint32_t size);
    bool readBlocks(const uint8_t* buffer, uint32_t& position, uint32_t size);

    std::map<int32_t, std::unique_ptr<QVBinaryValue>> blocks_;
};
