#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Font.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Region.h"
#include "platform/ui/Surface.h"

using plat::DeviceContext;
using plat::Rect;
using plat::rgb;

namespace {

constexpr plat::ColorRef kInk = rgb(255, 255, 255);

// A 24-bit picture with a Gothic 16-pixel font (half-width 8, full-width 16).
class DrawTextTest : public testing::Test {
protected:
    void SetUp() override {
        font = plat::Font::create(-16, plat::FW_NORMAL, "ＭＳ ゴシック");
        ASSERT_TRUE(font);
        H = font->metrics().tmHeight;
        freshTarget();
    }
    // A blank picture to draw on, with the font and the ink selected.
    void freshTarget() {
        bm = plat::Bitmap::createCompatible(200, 120);
        dc = std::make_unique<DeviceContext>(bm.get());
        dc->selectFont(font);
        dc->setBkMode(plat::TRANSPARENT);
        dc->setTextColor(kInk);
    }
    Rect calc(const std::string& text, int width, uint32_t format) {
        Rect r{10, 5, 10 + width, 5};
        dc->drawText(text, r, format | plat::DT_CALCRECT);
        return r;
    }
    // Bounding box of the drawn ink.
    Rect ink() const {
        Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = 0; y < bm->height(); ++y)
            for (int x = 0; x < bm->width(); ++x)
                if (bm->pixel(x, y) == kInk) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

    std::shared_ptr<plat::Font> font;
    int H = 0;
    std::unique_ptr<plat::Bitmap> bm;
    std::unique_ptr<DeviceContext> dc;
};

}  // namespace

TEST_F(DrawTextTest, CalculatedRectangles) {
    using namespace plat;
    const struct {
        const char* text;
        int width;
        uint32_t format;
        int wantWidth, wantLines;
    } cases[] = {
        {"ABC", 100, DT_SINGLELINE, 24, 1},
        {"AB\r\nC\nDEF", 100, 0, 24, 3},
        {"AB\r\nC", 100, DT_SINGLELINE, 24, 1},  // line ends do not break one line
        {"aa bb cc", 40, DT_WORDBREAK, 40, 2},   // "aa bb" fills the width exactly
        {"aa bb cc", 39, DT_WORDBREAK, 16, 3},
        {"abcdefgh ij", 20, DT_WORDBREAK, 64, 2},  // a long word stays whole
        {"あいうえお", 40, DT_WORDBREAK, 32, 3},   // double-byte text breaks anywhere
        {"ABCDEFGH", 40, DT_SINGLELINE | DT_END_ELLIPSIS, 40, 1},  // "AB..."
        {"ABCDE", 40, DT_SINGLELINE | DT_END_ELLIPSIS, 40, 1},     // fits: unchanged
        {"&File", 100, DT_SINGLELINE, 32, 1},
        {"&File", 100, DT_SINGLELINE | DT_NOPREFIX, 40, 1},
        {"a&&b", 100, DT_SINGLELINE, 24, 1},
        {"", 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Rect r = calc(c.text, c.width, c.format);
        EXPECT_EQ(r.width(), c.wantWidth) << c.text << " in " << c.width;
        EXPECT_EQ(r.height(), c.wantLines * H) << c.text << " in " << c.width;
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 5);
    }
}

TEST_F(DrawTextTest, HorizontalAndVerticalPlacement) {
    using namespace plat;
    const struct {
        uint32_t format;
        int cellLeft;
        int cellTop;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE, 20, 10},
        {DT_CENTER | DT_SINGLELINE, 20 + (100 - 16) / 2, 10},
        {DT_RIGHT | DT_SINGLELINE, 120 - 16, 10},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (100 - 16) / 2, 10 + (60 - H) / 2},
        {DT_BOTTOM | DT_SINGLELINE, 20, 70 - H},
    };
    for (const auto& c : cases) {
        SetUp();
        Rect r{20, 10, 120, 70};
        const int height = dc->drawText("漢", r, c.format);
        EXPECT_EQ(height, (c.format & (DT_VCENTER | DT_BOTTOM)) ? c.cellTop - 10 + H : H)
            << c.format;
        const Rect box = ink();
        // The ink lies inside the 16 x H cell where the text should stand.
        EXPECT_GE(box.left, c.cellLeft) << c.format;
        EXPECT_LE(box.right, c.cellLeft + 16) << c.format;
        EXPECT_GE(box.top, c.cellTop) << c.format;
        EXPECT_LE(box.bottom, c.cellTop + H) << c.format;
        EXPECT_GT(box.width(), 8) << c.format;
    }
}

TEST_F(DrawTextTest, WrappedLinesStackByTheCellHeight) {
    Rect r{0, 0, 32, 120};
    EXPECT_EQ(dc->drawText("漢字漢字漢", r, plat::DT_WORDBREAK), 3 * H);
    const Rect box = ink();
    EXPECT_LT(box.top, H);
    EXPECT_GT(box.bottom, 2 * H);
    EXPECT_LE(box.bottom, 3 * H);
    EXPECT_LE(box.right, 32);
}

TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
    Rect r{0, 0, 20, 40};
    dc->drawText("WWWWWW", r, plat::DT_SINGLELINE);
    EXPECT_LE(ink().right, 20);
    Rect r2{0, 50, 20, 90};
    dc->drawText("WWWWWW", r2, plat::DT_SINGLELINE | plat::DT_NOCLIP);
    EXPECT_GT(ink().right, 40);
}

// On one line the line ends are left out, and the underline stays under the
// marked character however many stood before it.
TEST_F(DrawTextTest, PrefixUnderlinesItsCharacter) {
    for (const char* text : {"A&B", "\nA&B", "A\r\n&B", "\r\n\r\nA&B\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        freshTarget();
        Rect r{0, 0, 100, 40};
        dc->drawText(text, r, plat::DT_SINGLELINE);
        // The underline runs below the baseline under "B" only (x 8 to 15).
        const int y = font->metrics().tmAscent + 1;
        int under = 0;
        for (int x = 0; x < 40; ++x) under += bm->pixel(x, y) == kInk ? 1 : 0;
        EXPECT_EQ(under, 8);
        EXPECT_EQ(bm->pixel(8, y), kInk);
        EXPECT_EQ(bm->pixel(15, y), kInk);
    }
}

// A mark on a line end, or one whose character was dropped, underlines nothing.
TEST_F(DrawTextTest, APrefixBeforeALineEndUnderlinesNothing) {
    for (const char* text : {"AB&\n", "\n\n\nAB&\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        Rect r{0, 0, 100, 40};
        dc->drawText(text, r, plat::DT_SINGLELINE);
        const int y = font->metrics().tmAscent + 1;
        for (int x = 0; x < 60; ++x) EXPECT_NE(bm->pixel(x, y), kInk) << x;
    }
}

TEST_F(DrawTextTest, TabStops) {
    const int ave = font->metrics().tmAveCharWidth;
    const int stops[] = {40, 100};
    const int every = 30;
    EXPECT_EQ(dc->getTabbedTextExtent("A\tB", 0, nullptr).cx, 8 * ave + 8);
    EXPECT_EQ(dc->getTabbedTextExtent("A\tB\tC", 2, stops).cx, 108);
    EXPECT_EQ(dc->getTabbedTextExtent("A\tB\tC", 1, &every).cx, 68);
    EXPECT_EQ(dc->getTabbedTextExtent("AAAAAA\tB", 1, &every).cx, 68);
    // Drawn: "B" starts at the stop 40 counted from the tab origin 5.
    const plat::Size drawn = dc->tabbedTextOut(5, 0, "\tB", 1, stops, 5);
    EXPECT_EQ(drawn.cx, 48);
    const Rect box = ink();
    EXPECT_GE(box.left, 45);
    EXPECT_LE(box.right, 53);
}

TEST_F(DrawTextTest, ExtTextOutOpaqueAndClippedRectangle) {
    dc->setBkColor(rgb(0, 0, 200));
    const Rect r{4, 4, 20, 12};
    dc->extTextOut(4, 0, plat::ETO_OPAQUE | plat::ETO_CLIPPED, &r, "WWW");
    EXPECT_EQ(bm->pixel(4, 4), rgb(0, 0, 200));  // ETO_OPAQUE fills even in transparent mode
    EXPECT_EQ(bm->pixel(19, 11) == rgb(0, 0, 200) || bm->pixel(19, 11) == kInk, true);
    const Rect box = ink();
    EXPECT_GE(box.top, 4);
    EXPECT_LE(box.bottom, 12);
    EXPECT_LE(box.right, 20);
    EXPECT_EQ(bm->pixel(4, 12), 0u);
}

TEST_F(DrawTextTest, TextKeepsToTheClipAndOrigin) {
    dc->setViewportOrg(plat::Point{30, 20});
    dc->intersectClipRect(Rect{0, 0, 12, 40});
    dc->textOut(0, 0, "WWWW");
    const Rect box = ink();
    EXPECT_GE(box.left, 30);
    EXPECT_LE(box.right, 42);
    EXPECT_GE(box.top, 20);
    EXPECT_GT(box.width(), 6);
}

// Through a clip region of many rectangles (a window's shape, say) and a
// clipping rectangle, text leaves exactly the pixels of the unclipped text
// that both let through: in a picture, and on a window's surface with an
// origin.
TEST_F(DrawTextTest, ClippedTextIsTheUnclippedTextMaskedByTheClip) {
    // Stripes, a hole and a corner: every glyph is cut somewhere, some whole.
    plat::Region shape;
    for (int y = 0; y < 120; y += 6) shape.unite(Rect{0, y, 200, y + 3});
    shape.unite(Rect{40, 0, 60, 120});
    shape.subtract(Rect{44, 10, 52, 30});
    const Rect clipRect{6, 2, 150, 70};
    const std::string text = "WAVE あいう 漢字 [x]";
    auto draw = [&](DeviceContext& target, bool clipped) {
        target.selectFont(font);
        target.setBkMode(plat::TRANSPARENT);
        target.setTextColor(kInk);
        if (clipped) target.selectClipRgn(&shape);
        Rect band{0, 0, 180, 30};
        target.drawText(text, band, plat::DT_WORDBREAK);
        Rect cut = clipped ? clipRect : Rect{-1000, -1000, 1000, 1000};
        target.extTextOut(2, 40, plat::ETO_CLIPPED, &cut, text);
    };
    auto whole = plat::Bitmap::createCompatible(200, 120);
    DeviceContext wholeDc(whole.get());
    draw(wholeDc, false);
    draw(*dc, true);
    int kept = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool through = shape.contains({x, y}) && (y < 40 || clipRect.contains({x, y}));
            const plat::ColorRef want = through ? whole->pixel(x, y) : 0;
            ASSERT_EQ(bm->pixel(x, y), want) << x << "," << y;
            kept += want == kInk;
        }
    EXPECT_GT(kept, 100);

    // The same on a surface, drawn with an origin.
    plat::Surface surface(220, 130);
    plat::Region onSurface = shape;
    onSurface.offset(15, 7);
    DeviceContext surfaceDc(plat::PaintContext(&surface, {15, 7}, onSurface));
    surfaceDc.selectFont(font);
    surfaceDc.setBkMode(plat::TRANSPARENT);
    surfaceDc.setTextColor(kInk);
    Rect band{0, 0, 180, 30};
    surfaceDc.drawText(text, band, plat::DT_WORDBREAK);
    Rect cut = clipRect;
    surfaceDc.extTextOut(2, 40, plat::ETO_CLIPPED, &cut, text);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(surface.pixel(x + 15, y + 7), plat::colorToSurfacePixel(bm->pixel(x, y)))
                << x << "," << y;
}
