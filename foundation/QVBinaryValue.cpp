#include "foundation/QVBinaryValue.h"

#include <cstring>

QVBinaryValue::~QVBinaryValue() = default;

void QVBinaryValue::clear() {
    data_.reset();
    length_ = 0;
}

void QVBinaryValue::attach(std::unique_ptr<uint8_t[]> data, uint32_t length) {
    clear();
    data_ = std::move(data);
    length_ = data_ ? length : 0;
}

void QVBinaryValue::detach(std::unique_ptr<uint8_t[]>& data, uint32_t& length) {
    data = std::move(data_);
    length = length_;
    length_ = 0;
}

void QVBinaryValue::assign(const uint8_t* data, uint32_t length) {
    clear();
    if (!data || length == 0) return;
    data_ = std::make_unique<uint8_t[]>(size_t{length} + 1);
    std::memcpy(data_.get(), data, length);
    data_[length] = 0;
    length_ = length;
}

std::unique_ptr<QVBinaryValue> QVBinaryValue::clone() const {
    return std::make_unique<QVBinaryValue>(data(), length());
}
