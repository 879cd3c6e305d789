#pragma once
// The Huffman codes of layer III: the 32 tables of value pairs (with their
// escape bits) and the two tables of quadruples.
#include <cstddef>
#include <cstdint>

#include "plugins/audio/decoder/MpegBitReader.h"

namespace mpeg_huffman_data {
extern const uint16_t t1c[], t2c[], t3c[], t5c[], t6c[], t7c[], t8c[], t9c[], t10c[], t11c[],
    t12c[], t13c[], t15c[], t16c[], t24c[], tAc[], tBc[];
extern const uint8_t t1l[], t2l[], t3l[], t5l[], t6l[], t7l[], t8l[], t9l[], t10l[], t11l[], t12l[],
    t13l[], t15l[], t16l[], t24l[], tAl[], tBl[];
}  // namespace mpeg_huffman_data

// Decodes count values (count / 2 pairs) with table (0..31) into out, sign and
// escape bits included; table 0 and the two unused tables give zeros and read
// nothing.
void mpegHuffmanPairs(MpegBitReader& bits, int table, int* out, int count);
// Decodes quadruples with table A (0) or B (1), signs included, into out while
// the reader is before end and fewer than space values are written; a
// quadruple that runs past end is dropped. Returns the values written.
int mpegHuffmanQuads(MpegBitReader& bits, int table, int* out, int space, size_t end);

// For tests: whether every table is a complete prefix code.
bool mpegHuffmanTablesComplete();
