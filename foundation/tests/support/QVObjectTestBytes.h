#pragma once
// Byte-level helpers for the golden-byte tests of the binary forms: expected
// bytes are spelled out field by field from the layouts, never produced by the
// code under test.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/QVObject.h"

namespace qvtest {

using Bytes = std::vector<uint8_t>;

// A little-endian 32-bit field.
inline Bytes le(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The memory form of bag, measured first and then written into exactly that
// many bytes.
inline Bytes writeMemory(QVObject& bag) {
    uint32_t measured = 0;
    EXPECT_TRUE(bag.serializeBuffer(true, nullptr, measured, 0));
    Bytes out(measured, 0xEE);
    uint32_t pos = 0;
    EXPECT_TRUE(bag.serializeBuffer(true, out.data(), pos, measured));
    EXPECT_EQ(pos, measured);
    return out;
}

// An anonymous stdio stream for the file forms.
struct TempStream {
    std::FILE* f = std::tmpfile();
    TempStream() = default;
    TempStream(const TempStream&) = delete;
    TempStream& operator=(const TempStream&) = delete;
    ~TempStream() {
        if (f) std::fclose(f);
    }
    Bytes contents() {
        std::fflush(f);
        long end = std::ftell(f);
        Bytes out(size_t(end > 0 ? end : 0));
        std::rewind(f);
        if (!out.empty()) {
            EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
        }
        return out;
    }
    // Replaces the contents and rewinds.
    void reset(const Bytes& bytes) {
        std::fclose(f);
        f = std::tmpfile();
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::rewind(f);
    }
};

}  // namespace qvtest
