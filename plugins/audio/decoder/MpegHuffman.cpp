#include "plugins/audio/decoder/MpegHuffman.h"

#include <algorithm>
#include <vector>

namespace {

using namespace mpeg_huffman_data;

struct Source {
    const uint16_t* codes;
    const uint8_t* lengths;
    int size;
};

// Tables 0..15 by their own codes, 16..23 share table 16's, 24..31 table 24's.
constexpr int kLinbits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                              1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
constexpr int kPrimaryBits = 8;
// Bits set in each 4-bit value (std::popcount may be a library call).
constexpr int kBitsSet[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
constexpr uint32_t kSubtable = 0x80000000u;

// A code looked up by its first bits: a primary table indexed by the next
// `primary` bits whose entries are either a value (low 8 bits) with its code
// length (next 8 bits), or the offset (bits 8..30) and index width (low 8
// bits) of a subtable for the longer codes under that prefix.
struct Lookup {
    std::vector<uint32_t> entries;
    int primary = 0;
    bool complete = true;

    void build(const Source& s, bool signBitsInLength) {
        struct Code {
            uint32_t code;
            int len;
            int value;
        };
        std::vector<Code> codes;
        int n = s.size * s.size;
        bool quads = s.size == 2 && !signBitsInLength;
        if (quads) n = 16;
        int maxLen = 0;
        for (int i = 0; i < n; ++i) {
            int len = s.lengths[i];
            if (signBitsInLength) len -= (i / s.size != 0) + (i % s.size != 0);
            if (len <= 0 || len > 24) {
                complete = false;
                continue;
            }
            // Pairs are kept as x * 16 + y, so no table needs a division.
            int value = quads ? i : (i / s.size) << 4 | (i % s.size);
            codes.push_back({s.codes[i], len, value});
            maxLen = std::max(maxLen, len);
        }
        primary = std::min(maxLen, kPrimaryBits);
        entries.assign(size_t{1} << primary, 0);
        std::vector<bool> filled(entries.size(), false);
        auto fill = [&](size_t from, size_t count, uint32_t entry) {
            for (size_t i = from; i < from + count; ++i) {
                if (filled[i]) complete = false;
                filled[i] = true;
                entries[i] = entry;
            }
        };
        for (const Code& c : codes)
            if (c.len <= primary)
                fill(size_t{c.code} << (primary - c.len), size_t{1} << (primary - c.len),
                     static_cast<uint32_t>(c.value | c.len << 8));
        // Longer codes: one subtable per prefix, as wide as its longest code.
        std::vector<int> width(entries.size(), 0);
        for (const Code& c : codes)
            if (c.len > primary) {
                size_t prefix = c.code >> (c.len - primary);
                width[prefix] = std::max(width[prefix], c.len - primary);
            }
        std::vector<size_t> offset(entries.size(), 0);
        for (size_t p = 0; p < width.size(); ++p)
            if (width[p]) {
                if (filled[p]) complete = false;
                offset[p] = entries.size();
                entries[p] = kSubtable | static_cast<uint32_t>(offset[p] << 8) |
                             static_cast<uint32_t>(width[p]);
                filled[p] = true;
                entries.resize(entries.size() + (size_t{1} << width[p]), 0);
                filled.resize(entries.size(), false);
            }
        for (const Code& c : codes)
            if (c.len > primary) {
                size_t prefix = c.code >> (c.len - primary);
                int rest = c.len - primary;
                size_t low = c.code & ((size_t{1} << rest) - 1);
                int spare = width[prefix] - rest;
                fill(offset[prefix] + (low << spare), size_t{1} << spare,
                     static_cast<uint32_t>(c.value | c.len << 8));
            }
        for (bool f : filled)
            if (!f) complete = false;
        // An unfilled entry (none in the standard's tables) reads as value 0
        // and still takes its bits, so a decode always moves on.
        for (size_t i = 0; i < entries.size(); ++i)
            if (!filled[i])
                entries[i] = static_cast<uint32_t>(i < (size_t{1} << primary) ? primary : 1) << 8;
    }

    // The value of the next code, which is taken from bits.
    int decode(MpegBitReader& bits) const {
        uint32_t w = bits.peek(32);
        uint32_t e = entries[w >> (32 - primary)];
        if (e & kSubtable) {
            int sub = static_cast<int>(e & 0xff);
            e = entries[((e & ~kSubtable) >> 8) + ((w << primary) >> (32 - sub))];
        }
        bits.skip(static_cast<int>(e >> 8 & 0xff));
        return static_cast<int>(e & 0xff);
    }
};

struct Tables {
    Lookup pair[16];
    Lookup quad[2];
    Lookup extra[2];  // tables 16 and 24
    // The four values of quadruple v whose sign bits (one per non-zero value,
    // the first value's first) read s.
    int8_t quadValues[16][16][4];

    Tables() {
        const Source sources[16] = {
            {nullptr, nullptr, 0}, {t1c, t1l, 2},    {t2c, t2l, 3},         {t3c, t3l, 3},
            {nullptr, nullptr, 0}, {t5c, t5l, 4},    {t6c, t6l, 4},         {t7c, t7l, 6},
            {t8c, t8l, 6},         {t9c, t9l, 6},    {t10c, t10l, 8},       {t11c, t11l, 8},
            {t12c, t12l, 8},       {t13c, t13l, 16}, {nullptr, nullptr, 0}, {t15c, t15l, 16}};
        for (int i = 0; i < 16; ++i)
            if (sources[i].size) pair[i].build(sources[i], true);
        quad[0].build({tAc, tAl, 2}, false);
        quad[1].build({tBc, tBl, 2}, false);
        extra[0].build({t16c, t16l, 16}, true);
        extra[1].build({t24c, t24l, 16}, true);
        for (int v = 0; v < 16; ++v)
            for (int s = 0; s < 16; ++s) {
                int left = kBitsSet[v];
                for (int i = 0; i < 4; ++i) {
                    int8_t value = 0;
                    if (v >> (3 - i) & 1) value = s >> --left & 1 ? -1 : 1;
                    quadValues[v][s][i] = value;
                }
            }
    }
    const Lookup* forPairs(int table) const {
        if (table >= 16) return &extra[table < 24 ? 0 : 1];
        return pair[table].entries.empty() ? nullptr : &pair[table];
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

void mpegHuffmanPairs(MpegBitReader& bits, int table, int* out, int count) {
    table &= 31;
    const Lookup* lookup = tables().forPairs(table);
    if (!lookup) {
        std::fill(out, out + count, 0);
        return;
    }
    // A local copy of the reader stays in registers through the loop.
    MpegBitReader b = bits;
    int linbits = kLinbits[table];
    for (int i = 0; i + 1 < count; i += 2) {
        int v = lookup->decode(b);
        int x = v >> 4, y = v & 15;
        // Signs are random, so they go on without branches: v ^ -s + s is
        // v for s = 0 and -v for s = 1.
        if (linbits) {
            if (x == 15) x += static_cast<int>(b.get(linbits));
            int sx = static_cast<int>(b.get(x != 0));
            x = (x ^ -sx) + sx;
            if (y == 15) y += static_cast<int>(b.get(linbits));
            int sy = static_cast<int>(b.get(y != 0));
            y = (y ^ -sy) + sy;
        } else {
            // Both sign bits at once, x's first: y's is the last when y has one.
            int hasY = y != 0;
            uint32_t s = b.get((x != 0) + hasY);
            int sy = static_cast<int>(s) & hasY;
            int sx = static_cast<int>(s >> hasY) & (x != 0);
            x = (x ^ -sx) + sx;
            y = (y ^ -sy) + sy;
        }
        out[i] = x;
        out[i + 1] = y;
    }
    bits = b;
}

int mpegHuffmanQuads(MpegBitReader& bits, int table, int* out, int space, size_t end) {
    const Tables& t = tables();
    const Lookup& lookup = t.quad[table & 1];
    MpegBitReader b = bits;
    int written = 0;
    while (written + 4 <= space && b.position() < end) {
        int v = lookup.decode(b);
        uint32_t signs = b.get(kBitsSet[v]);
        if (b.position() > end) break;  // the last quadruple ran past the granule
        const int8_t* q = t.quadValues[v][signs];
        for (int i = 0; i < 4; ++i) out[written + i] = q[i];
        written += 4;
    }
    bits = b;
    return written;
}

bool mpegHuffmanTablesComplete() {
    const Tables& t = tables();
    for (const Lookup& l : t.pair)
        if (!l.entries.empty() && !l.complete) return false;
    return t.quad[0].complete && t.quad[1].complete && t.extra[0].complete && t.extra[1].complete;
}
