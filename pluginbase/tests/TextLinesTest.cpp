#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVDib.h"
#include "foundation/QVDibDC.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextFlags.h"
#include "pluginbase/TextLines.h"

namespace {

using Lines = std::vector<std::string>;

TEST(SplitBreakLines, BothTagsInExactCaseBreakOnWholeCharacters) {
    struct Case {
        const char* text;
        bool square;
        Lines lines;
    } cases[] = {
        {"", true, {}},
        {"a", true, {"a"}},
        {"a<BR>b[BR]c", true, {"a", "b", "c"}},
        {"a<BR>b[BR]c", false, {"a", "b[BR]c"}},
        {"a<br>b[br]c", true, {"a<br>b[br]c"}},
        {"a<BR>", true, {"a", ""}},
        {"a\r\nb\nc", false, {"a", "b", "c"}},
        // The trail byte of "ー" is "[": no tag starts inside a character.
        {"ーBR]x", true, {"ーBR]x"}},
        {"表<BR>ソ", true, {"表", "ソ"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitBreakLines(c.text, c.square), c.lines) << c.text;
}

// Rows of a picture that hold a pixel other than white.
std::vector<int> inkRows(const QVDib& pic) {
    std::vector<int> rows;
    for (int y = 0; y < pic.getHeight(); ++y)
        for (int x = 0; x < pic.getWidth(); ++x)
            if ((pic.getPixelColor(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// Each further line 1.2 x height + 1 rows lower; nothing left of x.
TEST(DrawTextLines, StepsEachLineDownByTheFontsSpacing) {
    struct Case {
        int height, step;
    } cases[] = {{16, 20}, {24, 29}, {10, 13}};
    for (const auto [height, step] : cases) {
        QVDib one, two;
        for (QVDib* pic : {&one, &two}) {
            ASSERT_TRUE(pic->create({120, 120}, 24));
            const plat::Rect all = pic->getRect();
            pic->fillRect(&all, 0xFFFFFF);
        }
        auto font = plat::Font::create(height, plat::FW_NORMAL, kCaptionFace);
        ASSERT_NE(font, nullptr);
        for (QVDib* pic : {&one, &two}) {
            QVDibDC dc(pic, nullptr, 0, plat::TRANSPARENT);
            dc.selectFont(font);
            drawTextLines(dc, pic == &one ? Lines{"■"} : Lines{"■", "■"}, 10, 5, 120, height,
                          plat::DT_VCENTER);
        }
        const std::vector<int> a = inkRows(one), b = inkRows(two);
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(b.size(), 2 * a.size()) << height;
        EXPECT_EQ(b.front(), a.front());
        EXPECT_EQ(b.back(), a.back() + step) << height;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(two.getPixelColor(x, y) & 0xFFFFFF, 0xFFFFFFu);
    }
}

}  // namespace
