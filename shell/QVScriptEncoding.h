#pragma once
// Scripts are cp932 text. Most editors save UTF-8 instead, which compiles
// without an error and plays as garbled text; this tells such a file apart.
#include <string_view>

// The first line (from 1) that shows the script is UTF-8: a byte-order mark
// counts for line 1, else a line that is valid UTF-8 with at least one
// character beyond ASCII. (Japanese cp932 text is almost never valid UTF-8:
// its usual lead bytes 0x81-0x9F cannot start a UTF-8 character, and UTF-8
// read as cp932 may pass for other double-byte characters.) 0 for none.
int firstUtf8Line(std::string_view script);
