#include "platform/gfx/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <list>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gfx/FaceTable.h"
#include "platform/text/Cp932.h"

namespace plat {

// The FreeType side of a font: one face at one size, and its glyph cache.
class FontFace {
public:
    ~FontFace() {
        if (face) FT_Done_Face(face);
    }
    FT_Face face = nullptr;
    std::string path;
    bool embolden = false;
    std::mutex mutex;
    std::unordered_map<wchar_t, Glyph> glyphs;
    // The advances of the characters measured so far, in pages by the
    // character's high byte: measuring a text (the script checker measures
    // every message line) costs a look-up a character, not a hash.
    static constexpr int kUnmeasured = INT_MIN;
    std::array<std::unique_ptr<int[]>, 256> advances;
};

namespace {

// The default height when a font record gives 0, as a character height.
constexpr int kDefaultEm = 12;
// Larger characters are drawn at this size: a glyph's mask must stay small.
constexpr int kMaxEm = 1024;

std::mutex g_libraryMutex;

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

int roundDiv(int64_t num, int64_t den) {
    return den == 0 ? 0 : static_cast<int>((num * 2 + den) / (den * 2));
}

// A one-bit FreeType bitmap as one byte a pixel, widened by a column when the
// face is emboldened (the desktop's simulated bold).
Glyph toGlyph(const FT_GlyphSlot slot, bool embolden) {
    Glyph g;
    const FT_Bitmap& bm = slot->bitmap;
    const int extra = embolden ? 1 : 0;
    g.width = static_cast<int>(bm.width) + (bm.width > 0 ? extra : 0);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
    g.pitch = g.width;
    g.bits.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < static_cast<int>(bm.width); ++x) {
            const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                ? ((src[x >> 3] >> (7 - (x & 7))) & 1)
                                : src[x] >= 128;
            if (!on) continue;
            g.bits[static_cast<size_t>(y * g.width + x)] = 1;
            if (embolden) g.bits[static_cast<size_t>(y * g.width + x + 1)] = 1;
        }
    }
    return g;
}

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::create(int height, int weight, std::string_view face, uint8_t charSet) {
    LogFont lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    lf.lfFaceName = std::string(face);
    return create(lf);
}

namespace {

// Controls and messages make their fonts whenever they are made, mostly with
// the same few records: the fonts last made are kept, with the glyphs they
// rendered, and given out again instead of opening and sizing the face anew.
constexpr size_t kKeptFonts = 16;

struct KeptFonts {
    std::mutex mutex;
    std::list<std::shared_ptr<Font>> recent;  // the most recently asked for first
};

KeptFonts& keptFonts() {
    static KeptFonts* kept = new KeptFonts;  // outlives every static that holds a font
    return *kept;
}

}  // namespace

std::shared_ptr<Font> Font::create(const LogFont& logFont) {
    KeptFonts& kept = keptFonts();
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        for (auto it = kept.recent.begin(); it != kept.recent.end(); ++it)
            if ((*it)->logFont() == logFont) {
                kept.recent.splice(kept.recent.begin(), kept.recent, it);
                return kept.recent.front();
            }
    }
    std::shared_ptr<Font> font = make(logFont);
    if (!font) return font;
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.recent.push_front(font);
    if (kept.recent.size() > kKeptFonts) kept.recent.pop_back();
    return font;
}

std::shared_ptr<Font> Font::make(const LogFont& logFont) {
    const bool wantBold = logFont.lfWeight >= FW_SEMIBOLD;
    const FaceFile file = FaceTable::find(logFont.lfFaceName, wantBold);
    if (file.path.empty()) return nullptr;

    auto ff = std::make_unique<FontFace>();
    {
        std::lock_guard<std::mutex> lock(g_libraryMutex);
        FT_Library lib = library();
        if (!lib || FT_New_Face(lib, file.path.c_str(), file.index, &ff->face) != 0) return nullptr;
    }
    FT_Face face = ff->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    ff->path = file.path;
    // The face itself says whether it is bold; fontconfig reports the weight asked for.
    ff->embolden = wantBold && !(face->style_flags & FT_STYLE_FLAG_BOLD);

    // The desktop measures cells by the OS/2 table's Windows ascent and descent.
    int64_t asc = face->ascender, desc = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    const int64_t units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    if (asc + desc <= 0) {
        asc = units * 4 / 5;
        desc = units - asc;
    }
    int em = kDefaultEm;
    if (logFont.lfHeight < 0)
        em = logFont.lfHeight == INT32_MIN ? kMaxEm : -logFont.lfHeight;
    else if (logFont.lfHeight > 0)
        em = std::max(1, roundDiv(int64_t{logFont.lfHeight} * units, asc + desc));
    em = std::min(em, kMaxEm);
    const int widthPx = logFont.lfWidth > 0 ? std::min(logFont.lfWidth, kMaxEm) * 2 : 0;
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(widthPx), static_cast<FT_UInt>(em)) != 0)
        return nullptr;
    if (logFont.lfItalic) {
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }

    std::shared_ptr<Font> font(new Font());
    font->m_logFont = logFont;
    TextMetric& tm = font->m_metrics;
    tm.tmAscent = roundDiv(asc * em, units);
    tm.tmDescent = roundDiv(desc * em, units);
    if (logFont.lfHeight > 0 && em < kMaxEm) tm.tmDescent = logFont.lfHeight - tm.tmAscent;
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    tm.tmExternalLeading = 0;
    const int64_t avg = (os2 && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth : units / 2;
    const int64_t xScale = widthPx > 0 ? widthPx : em;
    tm.tmAveCharWidth = std::max(1, roundDiv(avg * xScale, units)) + (ff->embolden ? 1 : 0);
    tm.tmMaxCharWidth =
        roundDiv(int64_t{face->max_advance_width} * xScale, units) + (ff->embolden ? 1 : 0);
    tm.tmWeight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : logFont.lfWeight;
    tm.tmItalic = logFont.lfItalic;
    tm.tmUnderlined = logFont.lfUnderline;
    tm.tmStruckOut = logFont.lfStrikeOut;
    tm.tmCharSet = logFont.lfCharSet;
    font->m_face = std::move(ff);
    return font;
}

std::shared_ptr<Font> Font::defaultFont() {
    // A Gothic face with a 16-pixel cell: half-width characters 8 and
    // full-width 16 pixels wide, like the desktop's Japanese system font.
    static std::shared_ptr<Font> font = create(16, FW_NORMAL, "ＭＳ ゴシック");
    return font;
}

const std::string& Font::filePath() const {
    return m_face->path;
}

const Glyph& Font::glyph(wchar_t ch) const {
    std::lock_guard<std::mutex> lock(m_face->mutex);
    return glyphLocked(ch);
}

const Glyph& Font::glyphLocked(wchar_t ch) const {
    auto it = m_face->glyphs.find(ch);
    if (it != m_face->glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(ch));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0)
        g = toGlyph(face->glyph, m_face->embolden);
    return m_face->glyphs.emplace(ch, std::move(g)).first->second;
}

int Font::textWidth(std::wstring_view text) const {
    // One lock for the whole text: the script checker measures every message line.
    std::lock_guard<std::mutex> lock(m_face->mutex);
    int w = 0;
    for (wchar_t c : text) {
        const auto u = static_cast<uint32_t>(c);
        if (u > 0xFFFF) {
            w += glyphLocked(c).advance;
            continue;
        }
        std::unique_ptr<int[]>& page = m_face->advances[u >> 8];
        if (!page) {
            page = std::make_unique<int[]>(256);
            std::fill_n(page.get(), 256, FontFace::kUnmeasured);
        }
        int& advance = page[u & 255];
        if (advance == FontFace::kUnmeasured) advance = glyphLocked(c).advance;
        w += advance;
    }
    return w;
}

}  // namespace plat
