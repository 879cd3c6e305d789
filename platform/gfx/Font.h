#pragma once
// Fonts as the desktop creates them from a logical font record. Faces are
// found through the face-name table (FaceTable); heights follow the desktop:
// a positive height is the cell height (ascent + descent), a negative one the
// character height (the em). Glyphs are one bit deep: text drawn onto a
// picture must not blend into its key colour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Api.h"
#include "platform/gfx/Geometry.h"

namespace plat {

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr uint8_t SHIFTJIS_CHARSET = 128;
constexpr uint8_t DEFAULT_CHARSET = 1;

struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_NORMAL;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = DEFAULT_CHARSET;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;  // cp932

    bool operator==(const LogFont&) const = default;
};

struct TextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
    int32_t tmOverhang = 0;
    uint8_t tmItalic = 0;
    uint8_t tmUnderlined = 0;
    uint8_t tmStruckOut = 0;
    uint8_t tmCharSet = 0;
};

// One rendered glyph: a 1-bit mask, rows top-down, positioned against the pen
// point on the baseline.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen point to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // pen movement in pixels
    int pitch = 0;    // bytes a row
    std::vector<uint8_t> bits;
};

class FontFace;

class PLAT_API Font {
public:
    // Null when no installed face can be opened at all. A record like one of
    // the last few made gives that font again (a font never changes).
    static std::shared_ptr<Font> create(const LogFont& logFont);
    // CreateFont with the arguments most callers pass.
    static std::shared_ptr<Font> create(int height, int weight, std::string_view face,
                                        uint8_t charSet = SHIFTJIS_CHARSET);
    // The font of a device context that has none selected.
    static std::shared_ptr<Font> defaultFont();

    ~Font();
    const LogFont& logFont() const { return m_logFont; }
    const TextMetric& metrics() const { return m_metrics; }
    // The file the face was loaded from (UTF-8), for diagnostics and tests.
    const std::string& filePath() const;
    // The glyph of a character (wide, BMP); never null (a missing character
    // gives the face's missing-glyph box).
    const Glyph& glyph(wchar_t ch) const;
    // Width of wide text: the sum of the advances.
    int textWidth(std::wstring_view text) const;

private:
    Font() = default;
    static std::shared_ptr<Font> make(const LogFont& logFont);
    // glyph() with the face's lock already held.
    const Glyph& glyphLocked(wchar_t ch) const;

    LogFont m_logFont;
    TextMetric m_metrics;
    std::unique_ptr<FontFace> m_face;
};

}  // namespace plat
