#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/FaceTable.h"
#include "platform/gfx/Font.h"

using plat::ColorRef;
using plat::Font;
using plat::rgb;

namespace {

std::string fileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

TEST(FontFaceTable, DesktopFacesMapToTheIpaFonts) {
    const struct {
        const char* face;
        const char* file;
    } cases[] = {
        {"ＭＳ ゴシック", "ipag.ttf"}, {"ＭＳ Ｐゴシック", "ipagp.ttf"},
        {"ＭＳ 明朝", "ipam.ttf"},     {"ＭＳ Ｐ明朝", "ipamp.ttf"},
        {"ms gothic", "ipag.ttf"},     {"MS PGothic", "ipagp.ttf"},
    };
    for (const auto& c : cases) {
        const plat::FaceFile f = plat::FaceTable::find(c.face, false);
        // Distributions install the IPA files under several names; the family decides.
        EXPECT_FALSE(f.path.empty()) << c.face;
        auto font = Font::create(-16, plat::FW_NORMAL, c.face);
        ASSERT_TRUE(font) << c.face;
        const std::string name = fileName(font->filePath());
        const bool gothic = std::string(c.file).find('g') != std::string::npos;
        EXPECT_TRUE(name == c.file ||
                    name == (gothic ? "fonts-japanese-gothic.ttf" : "fonts-japanese-mincho.ttf"))
            << c.face << " -> " << font->filePath();
    }
}

TEST(FontFaceTable, PopAndUnknownFacesStillCoverJapanese) {
    for (const char* face : {"HGP創英角ﾎﾟｯﾌﾟ体", "No Such Face Anywhere", ""}) {
        auto font = Font::create(-16, plat::FW_NORMAL, face);
        ASSERT_TRUE(font) << face;
        // A full-width character has a real glyph, not the missing-glyph box.
        const plat::Glyph& a = font->glyph(L'あ');
        const plat::Glyph& b = font->glyph(L'い');
        EXPECT_NE(a.bits, b.bits) << face;
    }
}

// Each test is a process of its own: here the configuration is still loading
// on preload's thread when the lookups begin, and they must wait for it.
TEST(FontFaceTable, LookupsWhileThePreloadRunsWaitForIt) {
    plat::FaceTable::preload();
    const char* const faces[] = {"ＭＳ ゴシック", "ＭＳ 明朝", "HGP創英角ﾎﾟｯﾌﾟ体", "MS PGothic"};
    std::vector<std::string> found(std::size(faces));
    std::vector<std::thread> lookups;
    for (size_t i = 0; i < std::size(faces); ++i)
        lookups.emplace_back([&, i] { found[i] = plat::FaceTable::find(faces[i], false).path; });
    plat::FaceTable::preload();  // a second call begins nothing
    for (std::thread& t : lookups) t.join();
    for (size_t i = 0; i < std::size(faces); ++i) {
        EXPECT_FALSE(found[i].empty()) << faces[i];
        EXPECT_EQ(found[i], plat::FaceTable::find(faces[i], false).path) << faces[i];
    }
    EXPECT_NE(found[0], found[1]);
}

TEST(FontMetrics, PositiveHeightIsTheCellNegativeTheCharacter) {
    for (int h : {12, 16, 20, 33}) {
        auto cell = Font::create(h, plat::FW_NORMAL, "ＭＳ ゴシック");
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->metrics().tmHeight, h);
        EXPECT_EQ(cell->metrics().tmAscent + cell->metrics().tmDescent, h);
        auto ch = Font::create(-h, plat::FW_NORMAL, "ＭＳ ゴシック");
        ASSERT_TRUE(ch);
        EXPECT_EQ(ch->metrics().tmHeight - ch->metrics().tmInternalLeading, h);
        EXPECT_GE(ch->metrics().tmHeight, h);
    }
}

TEST(FontMetrics, GothicHalfAndFullWidthAdvances) {
    auto font = Font::create(-16, plat::FW_NORMAL, "ＭＳ ゴシック");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyph(L'A').advance, 8);
    EXPECT_EQ(font->glyph(L'漢').advance, 16);
    EXPECT_EQ(font->glyph(L'ｱ').advance, 8);  // half-width katakana
    plat::DeviceContext dc;
    dc.selectFont(font);
    // cp932 in: "AB漢" is 4 bytes, 3 characters.
    EXPECT_EQ(dc.getTextExtent("AB漢").cx, 32);
    EXPECT_EQ(dc.getTextExtent("AB漢").cy, font->metrics().tmHeight);
}

// A text's width is the sum of its glyphs' advances, however often a character
// was measured before: "A" and "ぁ" share their low byte, "i" and "W" differ in
// a proportional face, and a character beyond the 16-bit range counts too.
TEST(FontMetrics, TextWidthIsTheSumOfTheAdvances) {
    auto font = Font::create(-16, plat::FW_NORMAL, "ＭＳ Ｐゴシック");
    ASSERT_TRUE(font);
    const std::wstring text = L"Aぁ\U00020B9FiWA\x3041ii";
    int sum = 0;
    for (wchar_t c : text) sum += font->glyph(c).advance;
    EXPECT_NE(font->glyph(L'A').advance, font->glyph(L'ぁ').advance);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(font->textWidth(text), sum) << "round " << round;
        EXPECT_EQ(font->textWidth(L"ぁA"), font->glyph(L'ぁ').advance + font->glyph(L'A').advance);
    }
    EXPECT_EQ(font->textWidth(L""), 0);
}

TEST(FontMetrics, SimulatedBoldWidensEveryGlyphByOnePixel) {
    auto normal = Font::create(-16, plat::FW_NORMAL, "ＭＳ ゴシック");
    auto bold = Font::create(-16, plat::FW_BOLD, "ＭＳ ゴシック");
    ASSERT_TRUE(normal && bold);
    for (wchar_t c : {L'A', L'i', L'字'}) {
        EXPECT_EQ(bold->glyph(c).advance, normal->glyph(c).advance + 1);
        int inkNormal = 0, inkBold = 0;
        for (uint8_t b : normal->glyph(c).bits) inkNormal += b;
        for (uint8_t b : bold->glyph(c).bits) inkBold += b;
        EXPECT_GT(inkBold, inkNormal);
    }
}

// Text on a picture uses exactly the text colour: no blended edge pixels that
// would break a key-colour copy.
TEST(FontDrawing, GlyphsAreAliased) {
    auto bm = plat::Bitmap::createCompatible(64, 24);
    plat::DeviceContext dc(bm.get());
    dc.fillSolidRect(plat::Rect{0, 0, 64, 24}, rgb(255, 0, 255));
    dc.setBkMode(plat::TRANSPARENT);
    dc.setTextColor(rgb(10, 200, 30));
    dc.selectFont(Font::create(-20, plat::FW_BOLD, "ＭＳ 明朝"));
    ASSERT_TRUE(dc.textOut(2, 2, "永あR"));
    std::set<ColorRef> seen;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x) seen.insert(bm->pixel(x, y));
    EXPECT_EQ(seen, (std::set<ColorRef>{rgb(255, 0, 255), rgb(10, 200, 30)}));
}

TEST(FontDrawing, OpaqueBackgroundFillsTheTextCell) {
    auto bm = plat::Bitmap::createCompatible(40, 30);
    plat::DeviceContext dc(bm.get());
    auto font = Font::create(16, plat::FW_NORMAL, "ＭＳ ゴシック");
    dc.selectFont(font);
    dc.setBkMode(plat::OPAQUE);
    dc.setBkColor(rgb(0, 0, 255));
    dc.setTextColor(rgb(255, 255, 255));
    dc.textOut(3, 4, "ab");  // 16 x 16 cell at (3, 4)
    EXPECT_EQ(bm->pixel(3, 4), rgb(0, 0, 255));
    EXPECT_EQ(bm->pixel(18, 19), rgb(0, 0, 255));
    EXPECT_EQ(bm->pixel(19, 19), 0u);
    EXPECT_EQ(bm->pixel(18, 20), 0u);
    EXPECT_EQ(bm->pixel(2, 4), 0u);
}

TEST(FontDrawing, AlignmentMovesTheReferencePoint) {
    auto font = Font::create(16, plat::FW_NORMAL, "ＭＳ ゴシック");
    const struct {
        uint32_t align;
        int left, top;  // of the text cell for the point (40, 20)
    } cases[] = {
        {plat::TA_LEFT | plat::TA_TOP, 40, 20},
        {plat::TA_RIGHT | plat::TA_TOP, 24, 20},
        {plat::TA_CENTER | plat::TA_BOTTOM, 32, 4},
        {plat::TA_LEFT | plat::TA_BASELINE, 40, 20 - font->metrics().tmAscent},
    };
    for (const auto& c : cases) {
        auto bm = plat::Bitmap::createCompatible(80, 40);
        plat::DeviceContext dc(bm.get());
        dc.selectFont(font);
        dc.setBkColor(rgb(0, 0, 255));
        dc.setTextAlign(c.align);
        dc.textOut(40, 20, "  ");  // two blanks: only the opaque cell shows
        EXPECT_EQ(bm->pixel(c.left, c.top), rgb(0, 0, 255)) << c.align;
        EXPECT_EQ(bm->pixel(c.left - 1, c.top), 0u) << c.align;
        EXPECT_EQ(bm->pixel(c.left, c.top - 1), 0u) << c.align;
        EXPECT_EQ(bm->pixel(c.left + 15, c.top + 15), rgb(0, 0, 255)) << c.align;
    }
}

TEST(FontMetrics, AbsurdHeightsAreBounded) {
    for (int h : {100000, -100000, INT32_MIN, INT32_MAX}) {
        auto font = Font::create(h, plat::FW_NORMAL, "ＭＳ ゴシック");
        ASSERT_TRUE(font) << h;
        EXPECT_LE(font->metrics().tmHeight, 2048) << h;
        EXPECT_LE(font->glyph(L'W').height, 2048) << h;
    }
}

// A record like one made before gives that font again, its glyphs already
// rendered; a record that differs in any field gives a font of its own.
TEST(FontKept, ALikeRecordGivesTheSameFontAnyOtherItsOwn) {
    plat::LogFont base;
    base.lfHeight = -14;
    base.lfFaceName = "ＭＳ ゴシック";
    const auto font = Font::create(base);
    ASSERT_TRUE(font);
    const plat::Glyph* glyph = &font->glyph(L'A');
    EXPECT_EQ(Font::create(base), font);
    EXPECT_EQ(&Font::create(base)->glyph(L'A'), glyph);

    const struct {
        const char* field;
        void (*change)(plat::LogFont&);
    } kChanges[] = {
        {"height", [](plat::LogFont& f) { f.lfHeight = -15; }},
        {"width", [](plat::LogFont& f) { f.lfWidth = 5; }},
        {"weight", [](plat::LogFont& f) { f.lfWeight = plat::FW_BOLD; }},
        {"italic", [](plat::LogFont& f) { f.lfItalic = 1; }},
        {"underline", [](plat::LogFont& f) { f.lfUnderline = 1; }},
        {"strike-out", [](plat::LogFont& f) { f.lfStrikeOut = 1; }},
        {"character set", [](plat::LogFont& f) { f.lfCharSet = plat::SHIFTJIS_CHARSET; }},
        {"face", [](plat::LogFont& f) { f.lfFaceName = "ＭＳ 明朝"; }},
    };
    for (const auto& c : kChanges) {
        SCOPED_TRACE(c.field);
        plat::LogFont other = base;
        c.change(other);
        const auto made = Font::create(other);
        ASSERT_TRUE(made);
        EXPECT_NE(made, font);
        EXPECT_TRUE(made->logFont() == other);
        EXPECT_EQ(made->metrics().tmUnderlined, other.lfUnderline);
        EXPECT_EQ(made->metrics().tmItalic, other.lfItalic);
        EXPECT_EQ(made->metrics().tmCharSet, other.lfCharSet);
    }
    // Fonts made since may have pushed it out; a font held stays as it was.
    for (int h = 1; h <= 40; ++h) ASSERT_TRUE(Font::create(h, plat::FW_NORMAL, "ＭＳ ゴシック"));
    EXPECT_TRUE(font->logFont() == base);
    EXPECT_EQ(&font->glyph(L'A'), glyph);
    EXPECT_TRUE(Font::create(base)->logFont() == base);
}
