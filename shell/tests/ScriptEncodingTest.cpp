#include <gtest/gtest.h>

#include <string>

#include "shell/QVScriptEncoding.h"

namespace {

std::string utf8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

// Lines are counted by LF; the first line that reads as UTF-8 beyond ASCII
// is named, whatever ASCII or cp932 lines stand before it.
TEST(ScriptEncoding, TheFirstLineThatReadsAsUtf8IsNamed) {
    const std::string cp932 = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";  // not UTF-8
    const struct {
        const char* name;
        std::string script;
        int line;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII only", "@LABEL LabelID=a\r\nText.\r\n\r\n", 0},
        {"byte-order mark", "\xEF\xBB\xBF@LABEL", 1},
        {"byte-order mark before UTF-8 further down", "\xEF\xBB\xBFx\n" + utf8(u8"é\n"), 1},
        {"UTF-8 on the first line", utf8(u8"あ"), 1},
        {"UTF-8 after ASCII and cp932 lines", "a\n" + cp932 + "\n\nb\r\n" + utf8(u8"x é y\r\n"), 5},
        {"UTF-8 right after a cp932 line", cp932 + "\n" + utf8(u8"é\n"), 2},
        {"cp932 on every line", cp932 + "\n" + cp932 + "\n" + cp932, 0},
        {"a line of UTF-8 and cp932 together", utf8(u8"é") + cp932 + "\n", 0},
        {"UTF-8 on a last line without its end", "a\nb\n" + utf8(u8"é"), 3},
        {"a UTF-8 character cut by the end", "a\n\xE3\x81", 0},
        {"a character cut by a line end", "\xE3\x81\n\x82\n", 0},
        {"overlong form", "\xC0\xAF\n", 0},
        {"surrogate", "\xED\xA0\x80\n", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80\n", 0},
        {"four bytes", "\n\n" + utf8(u8"\U0001F600"), 3},
        {"half-width katakana", "\xB1\xB2\xB3\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstUtf8Line(c.script), c.line);
    }
}

// Long ASCII runs are passed over in steps: a high byte at any offset of a
// step, and on any line, is still seen.
TEST(ScriptEncoding, AUtf8CharacterIsFoundAtAnyOffset) {
    const std::string e = utf8(u8"é");
    for (size_t pad = 0; pad < 40; ++pad) {
        const std::string script =
            std::string(pad, 'a') + "\n" + std::string(pad, 'b') + e + std::string(pad, 'c') + "\n";
        EXPECT_EQ(firstUtf8Line(script), 2) << pad;
        EXPECT_EQ(firstUtf8Line(std::string(pad, '\n') + e), static_cast<int>(pad) + 1) << pad;
    }
}

}  // namespace
