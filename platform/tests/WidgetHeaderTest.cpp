#include <gtest/gtest.h>

#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/Header.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

struct HeaderNotice {
    uint32_t code;
    int item;
    int width;  // -1 without a width record
};

class WidgetHeaderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        host->hook = [this](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
            if (msg == WM_DRAWITEM) {
                drawn.push_back(*reinterpret_cast<const DrawItemStruct*>(lp));
                handled = true;
                return 1;
            }
            if (msg != WM_NOTIFY) return 0;
            const auto* nm = reinterpret_cast<const NmHeader*>(lp);
            const bool sized = nm->pitem && (nm->pitem->mask & HDI_WIDTH);
            seen.push_back({nm->hdr.code, nm->iItem, sized ? nm->pitem->cxy : -1});
            handled = true;
            return nm->hdr.code == refuse ? 1 : 0;
        };
    }
    Header* header(uint32_t style, std::initializer_list<int> widths) {
        Header* h = make<Header>(style, {10, 10, 310, 30}, 5);
        int i = 0;
        for (int w : widths) {
            const std::string t = "col" + std::to_string(i);
            HdItem it;
            it.mask = HDI_WIDTH | HDI_TEXT | HDI_LPARAM;
            it.cxy = w;
            it.pszText = const_cast<char*>(t.c_str());
            it.lParam = 100 + i;
            EXPECT_EQ(h->sendMessage(HDM_INSERTITEMA, static_cast<WPARAM>(i),
                                     reinterpret_cast<LPARAM>(&it)),
                      i);
            ++i;
        }
        pump();
        return h;
    }
    std::vector<uint32_t> codes() const {
        std::vector<uint32_t> out;
        for (const HeaderNotice& n : seen) out.push_back(n.code);
        return out;
    }
    void drag(Header* h, Point from, Point to) {
        headless::mouseMove(h->handle(), from);
        headless::mouseDown(h->handle(), from, MouseButton::Left);
        pump();
        headless::mouseMove(h->handle(), to);
        pump();
        headless::mouseUp(h->handle(), to, MouseButton::Left);
        pump();
    }

    std::vector<HeaderNotice> seen;
    std::vector<DrawItemStruct> drawn;
    uint32_t refuse = 0;
};

TEST_F(WidgetHeaderTest, ItemsKeepWidthTextFormatAndDataThroughInsertAndDelete) {
    Header* h = header(0, {50, 60, 70});
    HdItem mid;
    mid.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    mid.cxy = 40;
    mid.pszText = const_cast<char*>("新しい列");
    mid.fmt = HDF_RIGHT | HDF_STRING;
    EXPECT_EQ(h->sendMessage(HDM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&mid)), 1);
    EXPECT_EQ(h->sendMessage(HDM_INSERTITEMA, 99, reinterpret_cast<LPARAM>(&mid)), 4)
        << "an index past the end appends";
    EXPECT_EQ(h->sendMessage(HDM_DELETEITEM, 4), 1);
    EXPECT_EQ(h->sendMessage(HDM_DELETEITEM, 4), 0);
    EXPECT_EQ(h->sendMessage(HDM_GETITEMCOUNT), 4);

    char buf[4];
    HdItem got;
    got.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_ORDER;
    got.pszText = buf;
    got.cchTextMax = sizeof buf;
    ASSERT_EQ(h->sendMessage(HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.cxy, 40);
    EXPECT_EQ(got.fmt, HDF_RIGHT | HDF_STRING);
    EXPECT_STREQ(buf, "新") << "text is cut to the buffer, whole double-byte characters";
    EXPECT_EQ(got.iOrder, 1);
    got.mask = HDI_LPARAM;
    ASSERT_EQ(h->sendMessage(HDM_GETITEMA, 3, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.lParam, 102) << "items after the insertion moved up";
    EXPECT_EQ(h->sendMessage(HDM_GETITEMA, 4, reinterpret_cast<LPARAM>(&got)), 0);

    Rect r;
    ASSERT_EQ(h->sendMessage(HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), 1);
    EXPECT_EQ(r, (Rect{90, 0, 150, 20}));
}

TEST_F(WidgetHeaderTest, OrderArrayMovesItemsAndRefusesWhatIsNoPermutation) {
    Header* h = header(0, {50, 60, 70});
    int order[3] = {2, 0, 1};
    ASSERT_EQ(h->sendMessage(HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)), 1);
    EXPECT_EQ(h->sendMessage(HDM_ORDERTOINDEX, 0), 2);
    Rect r;
    h->sendMessage(HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 70) << "item 0 comes after item 2";

    int bad[3] = {0, 0, 1};
    EXPECT_EQ(h->sendMessage(HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)), 0);
    EXPECT_EQ(h->sendMessage(HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)), 0);
    int out[3] = {};
    ASSERT_EQ(h->sendMessage(HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(out)), 1);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{2, 0, 1}));

    // Deleting renumbers the order array.
    h->sendMessage(HDM_DELETEITEM, 0);
    EXPECT_EQ(h->order(), (std::vector<int>{1, 0}));
}

TEST_F(WidgetHeaderTest, HitTestTellsItemsDividersAndOutside) {
    Header* h = header(0, {50, 60});
    struct Case {
        Point p;
        uint32_t flags;
        int item;
    } cases[] = {
        {{20, 5}, HHT_ONHEADER, 0}, {{47, 5}, HHT_ONDIVIDER, 0},  {{52, 5}, HHT_ONDIVIDER, 0},
        {{60, 5}, HHT_ONHEADER, 1}, {{108, 5}, HHT_ONDIVIDER, 1}, {{200, 5}, HHT_NOWHERE, -1},
        {{-1, 5}, HHT_TOLEFT, -1},  {{20, 25}, HHT_BELOW, -1},
    };
    for (const Case& c : cases) {
        HdHitTestInfo info;
        info.pt = c.p;
        EXPECT_EQ(h->sendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item)
            << c.p.x << "," << c.p.y;
        EXPECT_EQ(info.flags, c.flags) << c.p.x << "," << c.p.y;
    }
}

TEST_F(WidgetHeaderTest, DraggingADividerTracksTheWidthAndNotifies) {
    Header* h = header(0, {50, 60});
    drag(h, {51, 5}, {81, 5});
    EXPECT_EQ(h->width(0), 80) << "the grip offset is kept";
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front().code, HDN_BEGINTRACKA);
    EXPECT_EQ(seen.front().width, 50);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ITEMCHANGINGA,
                                              HDN_ITEMCHANGEDA, HDN_ENDTRACKA}));
    EXPECT_EQ(seen.back().width, 80);
    EXPECT_EQ(h->trackingItem(), -1);

    // Dragging left of the item's edge stops at width 0.
    seen.clear();
    drag(h, {80, 5}, {-40, 5});
    EXPECT_EQ(h->width(0), 0);
}

TEST_F(WidgetHeaderTest, TheParentMayRefuseTrackingAndChanges) {
    Header* h = header(0, {50, 60});
    refuse = HDN_BEGINTRACKA;
    drag(h, {50, 5}, {90, 5});
    EXPECT_EQ(h->width(0), 50);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{HDN_BEGINTRACKA}));

    refuse = HDN_ITEMCHANGINGA;
    HdItem w;
    w.mask = HDI_WIDTH;
    w.cxy = 5;
    EXPECT_EQ(h->sendMessage(HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&w)), 0);
    EXPECT_EQ(h->width(1), 60);
}

TEST_F(WidgetHeaderTest, ButtonItemsReportAClickOnlyWhenReleasedOnThemselves) {
    Header* h = header(HDS_BUTTONS, {50, 60});
    click(h->handle(), {20, 5});
    drag(h, {70, 5}, {20, 5});  // pressed on item 1, released on item 0
    EXPECT_EQ(codes(), (std::vector<uint32_t>{HDN_ITEMCLICKA}));
    EXPECT_EQ(seen.front().item, 0);

    seen.clear();
    Header* plain = header(0, {50});
    click(plain->handle(), {20, 5});
    EXPECT_TRUE(seen.empty()) << "without HDS_BUTTONS items are no buttons";
}

TEST_F(WidgetHeaderTest, OwnerDrawnItemsArePaintedByTheParent) {
    Header* h = header(0, {50, 60});
    HdItem f;
    f.mask = HDI_FORMAT;
    f.fmt = HDF_OWNERDRAW;
    h->sendMessage(HDM_SETITEMA, 1, reinterpret_cast<LPARAM>(&f));
    drawn.clear();
    h->invalidate();
    pixelAt(h->handle(), {0, 0});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].CtlType, ODT_HEADER);
    EXPECT_EQ(drawn[0].CtlID, 5u);
    EXPECT_EQ(drawn[0].itemID, 1u);
    EXPECT_EQ(drawn[0].rcItem, (Rect{50, 0, 110, 20}));
    EXPECT_EQ(drawn[0].itemData, 101u);
    EXPECT_NE(pixelAt(h->handle(), {30, 10}), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace plat::test
