/*
 * Checks the font and the header painting of a list control by reading back the pixels the
 * headless backend presents. The fixture makes an owner window with a report list in it; a test
 * adds columns, pumps so that they get painted, and samples single lines of pixels from the
 * header. Positions are relative to the list, whose header starts at its top left corner. Colours
 * are compared exactly, which relies on the header text being drawn in pure white with no shades
 * between it and the black.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/QVListHeaderCtrl.h"
#include "engine/controls/QVPopListCtrl.h"
#include "platform/backend/headless/Headless.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/HeaderDefs.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// Used both to place the list and to find its pixels on the owner's surface, so the two cannot
// drift apart.
constexpr int kListX = 10, kListY = 10;

class ListHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 400, 200};
        ASSERT_TRUE(owner.create(p));
        plat::WindowParams lp;
        lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::LVS_REPORT;
        // 300 pixels wide, which the four columns of the painting test fill exactly: 80 + 80 + 80
        // + 60.
        lp.rect = {kListX, kListY, kListX + 300, kListY + 150};
        lp.parent = owner.handle();
        lp.id = 7;
        ASSERT_TRUE(list.create(lp));
    }
    void TearDown() override {
        list.destroyWindow();
        owner.destroyWindow();
        plat::Ui::shutdown();
    }
    void pump() {
        for (int i = 0; i < 3; ++i) plat::Ui::pump();
    }
    // Works in two steps: the list inserts the column with its width and text, then the format is
    // set on the header item of the same index. That second message has only the format in its
    // mask, so width and text stay as they were.
    void addColumn(int index, int width, const char* text, int format) {
        plat::LvColumn col;
        col.mask = plat::LVCF_WIDTH | plat::LVCF_TEXT;
        col.cx = width;
        // The column struct wants a writable pointer, hence the copy; it lives until the message
        // has been answered.
        std::string t = text;
        col.pszText = t.data();
        list.sendMessage(plat::LVM_INSERTCOLUMNA, static_cast<plat::WPARAM>(index),
                         reinterpret_cast<plat::LPARAM>(&col));
        plat::HdItem item;
        item.mask = plat::HDI_FORMAT;
        item.fmt = format;
        plat::sendMessage(list.header(), plat::HDM_SETITEMA, static_cast<plat::WPARAM>(index),
                          reinterpret_cast<plat::LPARAM>(&item));
    }
    // The presented colours of the header's row of pixels in [x0, x1).
    std::vector<uint32_t> row(int x0, int x1, int y) const {
        std::vector<uint32_t> out;
        // With nothing presented yet the result is empty, which a caller has to tell apart from a
        // line without the colour it looks for.
        const plat::Surface* s = plat::headless::presented(owner.handle());
        if (!s) return out;
        for (int x = x0; x < x1; ++x) out.push_back(s->pixel(kListX + x, kListY + y) & 0xFFFFFF);
        return out;
    }
    plat::Rect headerRect() const { return plat::getClientRect(list.header()); }
    static int countOf(const std::vector<uint32_t>& px, uint32_t c) {
        int n = 0;
        for (uint32_t p : px) n += p == c;
        return n;
    }

    // Declared before the list, so it is destroyed after it.
    plat::Window owner;
    QVPopListCtrl list;
};

TEST_F(ListHeaderTest, TheListTakesTheDecorativeFontAndThePaintedHeader) {
    ASSERT_NE(list.headerCtrl(), nullptr);
    // The control object and the list's header message have to name the same window, so the header
    // that paints is the one in use.
    EXPECT_EQ(list.headerCtrl()->handle(), list.header());
    const auto font = list.font();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->logFont().lfFaceName, QVPopListCtrl::kFaceName);
    EXPECT_EQ(font->logFont().lfHeight, QVPopListCtrl::kFontHeight);
    EXPECT_EQ(font->logFont().lfWeight, plat::FW_NORMAL);
    EXPECT_EQ(font->logFont().lfCharSet, plat::SHIFTJIS_CHARSET);
}

// Owner-drawn items are white text on black; the space after the last item is
// black; an item the header draws itself keeps its face.
TEST_F(ListHeaderTest, OwnerDrawnItemsAreWhiteOnBlackAndTheRestIsBlack) {
    // The columns cover 0 to 80, 80 to 160, 160 to 240 and 240 to 300; the sample ranges below
    // depend on these widths.
    addColumn(0, 80, "Name", plat::HDF_OWNERDRAW | plat::HDF_LEFT);
    addColumn(1, 80, "", plat::HDF_OWNERDRAW | plat::HDF_CENTER);
    addColumn(2, 80, "Plain", plat::HDF_STRING | plat::HDF_LEFT);
    addColumn(3, 60, "Right", plat::HDF_OWNERDRAW | plat::HDF_RIGHT);
    pump();
    const plat::Rect h = headerRect();
    ASSERT_GT(h.bottom, 4);
    const int mid = h.bottom / 2;
    struct Case {
        const char* name;
        int x0, x1;
        bool black;  // every pixel but the text's is black
        int white;   // -1: no white at all, 1: some white text
    };
    const std::vector<Case> cases = {
        {"text left", 0, 80, true, 1},
        {"no text", 80, 160, true, -1},
        {"right aligned", 240, 300, true, 1},
    };
    for (const Case& c : cases) {
        // The topmost line lies above the text and has to be black throughout, so no light edge is
        // drawn around the item.
        std::vector<uint32_t> top = row(c.x0 + 1, c.x1 - 1, 0);
        std::vector<uint32_t> line = row(c.x0, c.x1, mid);
        ASSERT_FALSE(line.empty()) << c.name;
        EXPECT_EQ(countOf(top, kBlack), static_cast<int>(top.size())) << c.name;
        // Black and white together make up the whole line, so there is no third colour in it.
        EXPECT_EQ(countOf(line, kBlack) + countOf(line, kWhite), static_cast<int>(line.size()))
            << c.name;
        if (c.white < 0)
            EXPECT_EQ(countOf(line, kWhite), 0) << c.name;
        else
            EXPECT_GT(countOf(line, kWhite), 0) << c.name;
    }
    // Alignment: the left item's text starts in its left half, the right one's
    // ends in its right half.
    std::vector<uint32_t> left = row(0, 80, mid);
    std::vector<uint32_t> right = row(240, 300, mid);
    int firstWhite = -1, lastWhite = -1;
    // This loop stops at the first white pixel, while the next one runs to the end and so keeps
    // the last. Both start from -1, which fails the checks below if there is no white.
    for (int x = 0; x < 80 && firstWhite < 0; ++x)
        if (left[static_cast<size_t>(x)] == kWhite) firstWhite = x;
    for (int x = 0; x < 60; ++x)
        if (right[static_cast<size_t>(x)] == kWhite) lastWhite = x;
    EXPECT_GE(firstWhite, 0);
    EXPECT_LT(firstWhite, 40);
    EXPECT_GE(lastWhite, 30);
    // The item the header draws is no black box.
    std::vector<uint32_t> plain = row(161, 239, mid);
    // Black text is allowed here, so the check asks only that less than half of the line is black.
    EXPECT_LT(countOf(plain, kBlack), static_cast<int>(plain.size()) / 2);
}

TEST_F(ListHeaderTest, TheSpaceAfterTheLastItemIsBlack) {
    addColumn(0, 50, "A", plat::HDF_STRING | plat::HDF_LEFT);
    pump();
    const plat::Rect h = headerRect();
    // The column ends at 50, so this makes sure there is header left after it to sample.
    ASSERT_GT(h.right, 60);
    std::vector<uint32_t> after = row(51, h.right - 1, h.bottom / 2);
    std::vector<uint32_t> first = row(1, 49, 1);
    EXPECT_EQ(countOf(after, kBlack), static_cast<int>(after.size()));
    EXPECT_LT(countOf(first, kBlack), static_cast<int>(first.size()));
}

}  // namespace
