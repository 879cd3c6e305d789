#pragma once
// An owned byte block. The buffer always carries one zero byte after the data,
// so text blocks can be used as C text.
#include <cstdint>
#include <memory>

class QVBinaryValue {
public:
    QVBinaryValue() = default;
    QVBinaryValue(const uint8_t* data, uint32_t length) { assign(data, length); }
    QVBinaryValue(const QVBinaryValue&) = delete;
    QVBinaryValue& operator=(const QVBinaryValue&) = delete;
    virtual ~QVBinaryValue();

    virtual void clear();
    // Takes a buffer of length + 1 bytes whose last byte is zero.
    virtual void attach(std::unique_ptr<uint8_t[]> data, uint32_t length);
    // Hands buffer and length to the caller; the value is empty afterwards.
    virtual void detach(std::unique_ptr<uint8_t[]>& data, uint32_t& length);

    // Clears, then copies the bytes (nothing for null data or length 0).
    void assign(const uint8_t* data, uint32_t length);
    std::unique_ptr<QVBinaryValue> clone() const;

    const uint8_t* data() const { return data_.get(); }
    uint32_t length() const { return length_; }

private:
    std::unique_ptr<uint8_t[]> data_;
    uint32_t length_ = 0;
};
