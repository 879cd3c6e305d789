#pragma once
// One record of a script text: a logical line, or a "{" or "}" of one, with the
// number of the last physical line that produced it.
#include <string>

struct QVLineRecord {
    // The text's first byte, or "(" for any text that holds a parenthesis:
    // such a record is a condition.
    char first = 0;
    std::string text;
    int line = 0;
};
