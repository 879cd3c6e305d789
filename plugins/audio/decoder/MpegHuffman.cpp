#include "plugins/audio/decoder/MpegHuffman.h"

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

// A binary tree in one array: each node holds two entries; an entry >= 0 is
// the next node, one < 0 is the leaf -(value + 1).
struct Tree {
    std::vector<int32_t> nodes;
    bool complete = true;

    void build(const Source& s, bool signBitsInLength) {
        nodes.assign(2, 0);
        int n = s.size * s.size;
        if (s.size == 2 && !signBitsInLength) n = 16;  // quadruples
        for (int i = 0; i < n; ++i) {
            int len = s.lengths[i];
            if (signBitsInLength) len -= (i / s.size != 0) + (i % s.size != 0);
            insert(s.codes[i], len, i);
        }
        for (int32_t e : nodes)
            if (e == 0) complete = false;
    }
    void insert(uint32_t code, int len, int value) {
        if (len <= 0) {
            complete = false;
            return;
        }
        size_t node = 0;
        for (int b = len - 1; b >= 0; --b) {
            size_t slot = node * 2 + ((code >> b) & 1);
            if (b == 0) {
                if (nodes[slot] != 0) complete = false;
                nodes[slot] = -(value + 1);
                return;
            }
            if (nodes[slot] < 0) {
                complete = false;
                return;
            }
            if (nodes[slot] == 0) {
                nodes[slot] = static_cast<int32_t>(nodes.size() / 2);
                nodes.push_back(0);
                nodes.push_back(0);
            }
            node = static_cast<size_t>(nodes[slot]);
        }
    }
    // The leaf value; a walk into an unfilled entry yields 0.
    int decode(MpegBitReader& bits) const {
        size_t node = 0;
        for (;;) {
            int32_t e = nodes[node * 2 + bits.getBit()];
            if (e < 0) return -e - 1;
            if (e == 0) return 0;
            node = static_cast<size_t>(e);
        }
    }
};

struct Trees {
    Tree pair[16];
    int size[16] = {};
    Tree quad[2];

    Trees() {
        const Source sources[16] = {
            {nullptr, nullptr, 0}, {t1c, t1l, 2},    {t2c, t2l, 3},         {t3c, t3l, 3},
            {nullptr, nullptr, 0}, {t5c, t5l, 4},    {t6c, t6l, 4},         {t7c, t7l, 6},
            {t8c, t8l, 6},         {t9c, t9l, 6},    {t10c, t10l, 8},       {t11c, t11l, 8},
            {t12c, t12l, 8},       {t13c, t13l, 16}, {nullptr, nullptr, 0}, {t15c, t15l, 16}};
        for (int i = 0; i < 16; ++i) {
            size[i] = sources[i].size;
            if (size[i]) pair[i].build(sources[i], true);
        }
        quad[0].build({tAc, tAl, 2}, false);
        quad[1].build({tBc, tBl, 2}, false);
        extra[0].build({t16c, t16l, 16}, true);
        extra[1].build({t24c, t24l, 16}, true);
    }
    Tree extra[2];  // tables 16 and 24
};

const Trees& trees() {
    static const Trees t;
    return t;
}

int signed1(MpegBitReader& bits, int v) {
    return v && bits.getBit() ? -v : v;
}

}  // namespace

void mpegHuffmanPair(MpegBitReader& bits, int table, int& x, int& y) {
    const Trees& t = trees();
    x = y = 0;
    table &= 31;
    const Tree* tree = nullptr;
    int size = 0;
    if (table < 16) {
        size = t.size[table];
        tree = &t.pair[table];
    } else {
        size = 16;
        tree = &t.extra[table < 24 ? 0 : 1];
    }
    if (!size) return;
    int v = tree->decode(bits);
    x = v / size;
    y = v % size;
    int linbits = kLinbits[table];
    if (linbits && x == 15) x += static_cast<int>(bits.get(linbits));
    x = signed1(bits, x);
    if (linbits && y == 15) y += static_cast<int>(bits.get(linbits));
    y = signed1(bits, y);
}

void mpegHuffmanQuad(MpegBitReader& bits, int table, int out[4]) {
    int v = trees().quad[table & 1].decode(bits);
    for (int i = 0; i < 4; ++i) out[i] = (v >> (3 - i)) & 1;
    for (int i = 0; i < 4; ++i) out[i] = signed1(bits, out[i]);
}

bool mpegHuffmanTablesComplete() {
    const Trees& t = trees();
    for (int i = 0; i < 16; ++i)
        if (t.size[i] && !t.pair[i].complete) return false;
    return t.quad[0].complete && t.quad[1].complete && t.extra[0].complete && t.extra[1].complete;
}
