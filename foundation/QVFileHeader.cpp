#include "foundation/QVFileHeader.h"

#include <cstring>

#include "foundation/QVObject.h"
#include "platform/text/Cp932.h"

QVFileHeader::QVFileHeader() { std::memset(bytes_, 0, sizeof bytes_); }

QVFileHeader QVFileHeader::build(std::string_view version, std::string_view title) {
    QVFileHeader header;
    header.setMarker(1);
    header.setVersion(version);
    header.setTitle(title);
    return header;
}

void QVFileHeader::toBytes(uint8_t* out) const { std::memcpy(out, bytes_, kSize); }

void QVFileHeader::fromBytes(const uint8_t* in) { std::memcpy(bytes_, in, kSize); }

int32_t QVFileHeader::defaultType() const {
    return static_cast<int32_t>(QVObject::getU32(bytes_ + 52));
}

void QVFileHeader::setDefaultType(int32_t type) {
    QVObject::putU32(bytes_ + 52, static_cast<uint32_t>(type));
}

bool QVFileHeader::operator==(const QVFileHeader& other) const {
    return std::memcmp(bytes_, other.bytes_, kSize) == 0;
}

std::string QVFileHeader::text(size_t offset, size_t field) const {
    const char* start = reinterpret_cast<const char*>(bytes_ + offset);
    const void* zero = std::memchr(start, 0, field);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - start) : field;
    return std::string(start, length);
}

void QVFileHeader::setText(size_t offset, size_t field, std::string_view text) {
    // Keep one byte for the terminating zero, and never split a character.
    size_t length = 0;
    while (length < text.size()) {
        size_t next = length + plat::text::charLength(text, length);
        if (next > field - 1) break;
        length = next;
    }
    std::memset(bytes_ + offset, 0, field);
    std::memcpy(bytes_ + offset, text.data(), length);
}
