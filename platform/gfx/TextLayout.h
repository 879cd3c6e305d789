#pragma once
// The line layout of DrawText: prefix characters, line ends, word breaks, tab
// expansion and end ellipses, measured with one font. Internal to the library.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Font.h"

namespace plat {

struct TextLine {
    std::wstring text;
    int width = 0;
    int underline = -1;  // index of the character a prefix "&" marks, or -1
};

class TextLayout {
public:
    TextLayout(const Font& font, uint32_t format, int maxWidth);
    std::vector<TextLine> layout(const std::wstring& text) const;
    int width(const std::wstring& s) const;

private:
    void addLine(std::vector<TextLine>& out, std::wstring text, int underline) const;
    void wrap(std::vector<TextLine>& out, const std::wstring& para, int underline) const;
    const Font& m_font;
    uint32_t m_format;
    int m_maxWidth;
};

}  // namespace plat
