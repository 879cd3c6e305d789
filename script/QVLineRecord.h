#pragma once
// One record of a script text: a logical line, or a "{" or "}" of one, with the
// number of the last physical line that produced it. Its text lies in one of
// the script source's text chunks, at offset for length bytes.
#include <cstdint>

struct QVLineRecord {
    // The text's first byte, or "(" for any text that holds a parenthesis:
    // such a record is a condition.
    char first = 0;
    int32_t line = 0;
    uint32_t chunk = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};
