#include <gtest/gtest.h>

#include "platform/ui/widgets/ScrollBar.h"
#include "platform/ui/widgets/ScrollModel.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

ScrollInfo info(uint32_t mask, int32_t min, int32_t max, uint32_t page, int32_t pos) {
    ScrollInfo si;
    si.fMask = mask;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    return si;
}

TEST(ScrollModelTest, PositionsStayWithinTheRangeLessThePage) {
    struct Case {
        const char* name;
        ScrollInfo set;
        int32_t pos;
        int32_t maxPos;
        bool scrollable;
    };
    const Case cases[] = {
        {"no page", info(SIF_ALL, 0, 10, 0, 50), 10, 10, true},
        {"page of 4", info(SIF_ALL, 0, 10, 4, 50), 7, 7, true},
        {"below the range", info(SIF_ALL, 5, 10, 0, -3), 5, 10, true},
        {"page wider than the range", info(SIF_ALL, 0, 3, 9, 2), 0, 0, false},
        {"reversed range", info(SIF_ALL, 8, 2, 0, 4), 8, 8, false},
        {"range with nothing", info(SIF_ALL, 0, 0, 0, 0), 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollModel m;
        EXPECT_EQ(m.set(c.set), c.pos);
        EXPECT_EQ(m.maxPos(), c.maxPos);
        EXPECT_EQ(m.scrollable(), c.scrollable);
    }
}

TEST(ScrollModelTest, OnlyTheMaskedFieldsChange) {
    ScrollModel m;
    m.set(info(SIF_ALL, 0, 20, 5, 3));
    m.set(info(SIF_POS, 99, 99, 99, 9));
    ScrollInfo out;
    out.fMask = SIF_ALL;
    m.get(out);
    EXPECT_EQ(out.nMin, 0);
    EXPECT_EQ(out.nMax, 20);
    EXPECT_EQ(out.nPage, 5u);
    EXPECT_EQ(out.nPos, 9);
}

TEST(ScrollModelTest, ThumbGeometryMapsPositionsBothWays) {
    ScrollModel m;
    m.set(info(SIF_ALL, 0, 99, 10, 0));
    int start = 0, size = 0;
    m.thumb(216, 16, start, size);  // track of 184
    EXPECT_EQ(start, 16);
    EXPECT_EQ(size, 18);
    m.set(info(SIF_POS, 0, 0, 0, 90));
    m.thumb(216, 16, start, size);
    EXPECT_EQ(start + size, 200) << "the last position puts the thumb at the track's end";
    EXPECT_EQ(m.posForThumb(start, 216, 16), 90);
    EXPECT_EQ(m.posForThumb(16, 216, 16), 0);
    EXPECT_EQ(m.posForThumb(-50, 216, 16), 0);
    EXPECT_EQ(m.partAt(5, 216, 16), ScrollModel::Part::ArrowBack);
    EXPECT_EQ(m.partAt(100, 216, 16), ScrollModel::Part::PageBack);
    EXPECT_EQ(m.partAt(start + 1, 216, 16), ScrollModel::Part::Thumb);
    EXPECT_EQ(m.partAt(210, 216, 16), ScrollModel::Part::ArrowForward);
    EXPECT_EQ(m.partAt(216, 216, 16), ScrollModel::Part::None);
}

TEST(ScrollModelTest, ScrollCodesMoveByLinePageEndOrThumb) {
    const std::pair<WPARAM, int32_t> cases[] = {
        {SB_LINEUP, 9},   {SB_LINEDOWN, 11},  {SB_PAGEUP, 6},    {SB_PAGEDOWN, 14},
        {SB_TOP, 0},      {SB_BOTTOM, 50},    {makeLong(SB_THUMBTRACK, 33), 33},
        {makeLong(SB_THUMBPOSITION, 7), 7},   {SB_ENDSCROLL, 10},
    };
    for (auto [wp, expected] : cases) EXPECT_EQ(scrolledPosition(wp, 10, 4, 50), expected) << wp;
}

class WidgetScrollTest : public WidgetTest {
protected:
    std::vector<std::pair<uint32_t, int32_t>> scrolls(UINT msg) const {
        std::vector<std::pair<uint32_t, int32_t>> out;
        for (const Notice& n : host->notices)
            if (n.msg == msg) out.emplace_back(n.id, static_cast<int16_t>(n.code));
        return out;
    }
};

TEST_F(WidgetScrollTest, HeldArrowRepeatsOnTheClockAndEndsWithEndScroll) {
    ScrollBar* sb = make<ScrollBar>(SBS_VERT, {10, 10, 26, 210}, 3);
    ScrollInfo si = info(SIF_ALL, 0, 100, 10, 0);
    sb->sendMessage(SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
    headless::mouseDown(sb->handle(), {8, 195});
    pump();
    EXPECT_EQ(scrolls(WM_VSCROLL).size(), 1u);
    Clock::advance(ScrollBar::kRepeatDelayMs - 1);
    pump();
    EXPECT_EQ(scrolls(WM_VSCROLL).size(), 1u);
    Clock::advance(1);
    pump();
    Clock::advance(ScrollBar::kRepeatMs);
    pump();
    EXPECT_EQ(scrolls(WM_VSCROLL).size(), 3u);
    headless::mouseUp(sb->handle(), {8, 195});
    pump();
    Clock::advance(1000);
    pump();
    const auto got = scrolls(WM_VSCROLL);
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, int32_t>>{
                       {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(host->notices.back().lp, static_cast<LPARAM>(sb->handle()))
        << "the control names itself";
    EXPECT_EQ(sb->model().pos(), 0) << "the owner moves the position, not the bar";
}

TEST_F(WidgetScrollTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    ScrollBar* sb = make<ScrollBar>(SBS_HORZ, {10, 10, 226, 26}, 4);
    ScrollInfo si = info(SIF_ALL, 0, 99, 10, 0);
    sb->sendMessage(SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
    headless::mouseDown(sb->handle(), {20, 8});
    headless::mouseMove(sb->handle(), {200, 8});
    headless::mouseUp(sb->handle(), {200, 8});
    pump();
    const auto got = scrolls(WM_HSCROLL);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, SB_THUMBTRACK);
    EXPECT_EQ(got[1], (std::pair<uint32_t, int32_t>{SB_THUMBPOSITION, got[0].second}));
    EXPECT_EQ(got[2].first, SB_ENDSCROLL);
    EXPECT_EQ(got[0].second, 90) << "dragged to the end";
}

TEST_F(WidgetScrollTest, WindowBarsTellTheirWindowAndHideWithNothingToScroll) {
    auto target = std::make_unique<HostWindow>();
    WindowParams p;
    p.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    p.parent = host->handle();
    p.rect = {0, 0, 200, 150};
    ASSERT_TRUE(target->create(p));
    EXPECT_EQ(setScrollInfo(target->handle(), SB_VERT,
                            info(SIF_RANGE | SIF_PAGE | SIF_POS, 0, 20, 5, 30)),
              16);
    EXPECT_EQ(getScrollPos(target->handle(), SB_VERT), 16);
    const HWND bar = windowScrollBar(target->handle(), SB_VERT);
    ASSERT_TRUE(bar);
    EXPECT_EQ(getWindowRect(bar), (Rect{184, 0, 200, 150}));
    click(bar, {8, 5});
    ASSERT_FALSE(target->notices.empty());
    EXPECT_EQ(target->notices.front().msg, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(target->notices.front().id, SB_LINEUP);
    EXPECT_EQ(target->notices.front().lp, 0) << "a window's own bar sends no handle";
    setScrollInfo(target->handle(), SB_VERT, info(SIF_RANGE | SIF_PAGE, 0, 4, 5, 0));
    EXPECT_FALSE(isWindowVisible(bar));
    EXPECT_EQ(getWindowLong(target->handle(), GWL_STYLE) & WS_VSCROLL, 0);
    setScrollInfo(target->handle(), SB_VERT,
                  info(SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 4, 5, 0));
    EXPECT_TRUE(isWindowVisible(bar));
    setScrollInfo(target->handle(), SB_HORZ, info(SIF_RANGE | SIF_PAGE, 0, 400, 200, 0));
    const HWND horz = windowScrollBar(target->handle(), SB_HORZ);
    ASSERT_TRUE(horz);
    EXPECT_TRUE(isWindowVisible(horz)) << "a range with something to scroll shows the bar";
    EXPECT_EQ(getWindowRect(horz), (Rect{0, 134, 184, 150}))
        << "the two bars leave the corner free";
    EXPECT_EQ(getWindowRect(bar), (Rect{184, 0, 200, 134}));
    EXPECT_EQ(getScrollPos(12345, SB_VERT), 0);
    EXPECT_FALSE(showScrollBar(12345, SB_BOTH, true));
}

TEST_F(WidgetScrollTest, ScrollBarMessagesKeepRangeAndPosition) {
    ScrollBar* sb = make<ScrollBar>(SBS_HORZ, {10, 10, 226, 26}, 4);
    sb->sendMessage(SBM_SETRANGE, 10, 20);
    EXPECT_EQ(sb->sendMessage(SBM_SETPOS, 50, 1), 10) << "answers the old position";
    EXPECT_EQ(sb->sendMessage(SBM_GETPOS), 20);
    int32_t lo = 0, hi = 0;
    sb->sendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 20);
    EXPECT_EQ(setScrollPos(sb->handle(), SB_CTL, 12), 20);
    EXPECT_EQ(getScrollPos(sb->handle(), SB_CTL), 12);
}

}  // namespace
}  // namespace plat::test
