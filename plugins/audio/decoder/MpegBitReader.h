#pragma once
// Reads bits most significant first from a bounded byte range; past its end
// it yields zero bits, so a corrupt length never reads outside the buffer.
// The next bits wait left-aligned in a 64-bit word, so a read is a shift and
// the bounds are checked once per refill, not per bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class MpegBitReader {
public:
    MpegBitReader() = default;
    MpegBitReader(const uint8_t* data, size_t bytes)
        : m_data(data), m_next(data), m_end(data + bytes), m_bits(bytes * 8) {
        refill();
    }

    // The next count bits (at most 32) without taking them.
    uint32_t peek(int count) {
        if (m_count < count) refill();
        return count > 0 ? static_cast<uint32_t>(m_cache >> (64 - count)) : 0;
    }
    // Takes count bits (at most 32).
    void skip(int count) {
        if (m_count < count) refill();
        m_cache <<= count;
        m_count -= count;
    }
    // count is at most 32.
    uint32_t get(int count) {
        if (m_count < count) refill();
        uint32_t v = count > 0 ? static_cast<uint32_t>(m_cache >> (64 - count)) : 0;
        m_cache <<= count;
        m_count -= count;
        return v;
    }
    uint32_t getBit() { return get(1); }

    // Bits taken so far, past the end too.
    size_t position() const { return static_cast<size_t>((m_next - m_data) * 8 - m_count); }
    void seek(size_t bit) {
        m_cache = 0;
        m_count = 0;
        if (bit >= m_bits) {
            m_next = m_end;
            m_count = -static_cast<ptrdiff_t>(bit - m_bits);
            return;
        }
        m_next = m_data + (bit >> 3);
        refill();
        int part = static_cast<int>(bit & 7);
        m_cache <<= part;
        m_count -= part;
    }
    bool overrun() const { return position() > m_bits; }

private:
    // Tops the word up to at least 57 bits while the range lasts (m_count is
    // below 0 only when it is spent). Bits below
    // m_count are either zero or the data that follows, so loading the same
    // bytes again on the next refill changes nothing.
    void refill() {
        if (m_end - m_next >= 8) {
            uint64_t w;
            std::memcpy(&w, m_next, 8);
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
            m_cache |= w >> m_count;
            int bytes = (63 - m_count) >> 3;
            m_next += bytes;
            m_count += bytes * 8;
            return;
        }
        while (m_count <= 56 && m_next < m_end) {
            m_cache |= static_cast<uint64_t>(*m_next++) << (56 - m_count);
            m_count += 8;
        }
    }

    const uint8_t* m_data = nullptr;
    const uint8_t* m_next = nullptr;  // the first byte not yet in m_cache
    const uint8_t* m_end = nullptr;
    size_t m_bits = 0;
    uint64_t m_cache = 0;  // the next bits, most significant first
    // How many of them come from the data; below 0 once reads have gone
    // that far past its end.
    ptrdiff_t m_count = 0;
};
