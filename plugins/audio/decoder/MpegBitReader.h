#pragma once
// Reads bits most significant first from a bounded byte range; past its end
// it yields zero bits, so a corrupt length never reads outside the buffer.
#include <cstddef>
#include <cstdint>

class MpegBitReader {
public:
    MpegBitReader() = default;
    MpegBitReader(const uint8_t* data, size_t bytes) : m_data(data), m_bits(bytes * 8) {}

    // count is at most 24.
    uint32_t get(int count) {
        if (count <= 0) return 0;
        if (m_pos + static_cast<size_t>(count) > m_bits) {
            uint32_t v = 0;
            for (int i = 0; i < count; ++i) v = v << 1 | getBit();
            return v;
        }
        const uint8_t* p = m_data + (m_pos >> 3);
        size_t end = (m_pos + static_cast<size_t>(count) + 7) >> 3;
        uint32_t word = 0;
        for (size_t i = m_pos >> 3; i < end; ++i) word = word << 8 | *p++;
        int spare = static_cast<int>((end << 3) - m_pos - static_cast<size_t>(count));
        m_pos += static_cast<size_t>(count);
        return (word >> spare) & ((1u << count) - 1);
    }
    uint32_t getBit() {
        uint32_t bit = 0;
        if (m_pos < m_bits) bit = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
        ++m_pos;
        return bit;
    }
    size_t position() const { return m_pos; }
    void seek(size_t bit) { m_pos = bit; }
    bool overrun() const { return m_pos > m_bits; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_bits = 0;
    size_t m_pos = 0;
};
