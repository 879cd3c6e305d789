#include <gtest/gtest.h>

#include <map>

#include "platform/gfx/SysColor.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/Header.h"
#include "platform/ui/widgets/ImageList.h"
#include "platform/ui/widgets/ListView.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/WindowScrollBars.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

struct ListNotice {
    uint32_t code;
    int item;
    int subItem;
    uint32_t stage;  // custom draw only
};

class WidgetListViewTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        host->hook = [this](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
            if (msg != WM_NOTIFY) return 0;
            handled = true;
            return onNotify(*reinterpret_cast<NmHdr*>(lp));
        };
    }
    LRESULT onNotify(NmHdr& hdr) {
        if (hdr.code == NM_CUSTOMDRAW) {
            auto& cd = reinterpret_cast<NmLvCustomDraw&>(hdr);
            drawStages.push_back(
                {hdr.code, static_cast<int>(cd.nmcd.dwItemSpec), cd.iSubItem, cd.nmcd.dwDrawStage});
            return drawAnswer ? drawAnswer(cd) : CDRF_DODEFAULT;
        }
        if (hdr.code == LVN_GETDISPINFOA) {
            auto& di = reinterpret_cast<NmLvDispInfo&>(hdr);
            ++dispRequests;
            auto it = owned_.find({di.item.iItem, di.item.iSubItem});
            if ((di.item.mask & LVIF_TEXT) && it != owned_.end())
                snprintf(di.item.pszText, static_cast<size_t>(di.item.cchTextMax), "%s",
                         it->second.c_str());
            if (di.item.mask & LVIF_IMAGE) di.item.iImage = ownedImage;
            return 0;
        }
        const auto& nm = reinterpret_cast<const NmListView&>(hdr);
        if (hdr.code == NM_CLICK || hdr.code == NM_DBLCLK) {
            const auto& a = reinterpret_cast<const NmItemActivate&>(hdr);
            seen.push_back({hdr.code, a.iItem, a.iSubItem, 0});
        } else if (hdr.code == LVN_ITEMCHANGED || hdr.code == LVN_ITEMCHANGING ||
                   hdr.code == LVN_BEGINDRAG || hdr.code == LVN_COLUMNCLICK) {
            seen.push_back({hdr.code, nm.iItem, nm.iSubItem, nm.uNewState});
        }
        return hdr.code == refuse ? 1 : 0;
    }

    // A report list with columns of 60, 80 and 70 pixels and rows "rI" with
    // sub-items "rI.S".
    ListView* report(int rows, uint32_t style = LVS_SINGLESEL, uint32_t ex = 0,
                     Rect r = {10, 10, 260, 160}) {
        ListView* l = make<ListView>(LVS_REPORT | style, r, 7);
        const int widths[] = {60, 80, 70};
        for (int c = 0; c < 3; ++c) {
            LvColumn col;
            col.mask = LVCF_WIDTH | LVCF_TEXT;
            col.cx = widths[c];
            const std::string t = "列" + std::to_string(c);
            col.pszText = const_cast<char*>(t.c_str());
            EXPECT_EQ(l->sendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                                     reinterpret_cast<LPARAM>(&col)),
                      c);
        }
        if (style & LVS_OWNERDATA) {
            for (int i = 0; i < rows; ++i)
                for (int s = 0; s < 3; ++s)
                    owned_[{i, s}] = "o" + std::to_string(i) + "." + std::to_string(s);
            l->sendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(rows));
        }
        for (int i = 0; !(style & LVS_OWNERDATA) && i < rows; ++i) {
            const std::string t = "r" + std::to_string(i);
            LvItem it;
            it.mask = LVIF_TEXT | LVIF_PARAM;
            it.iItem = i;
            it.pszText = const_cast<char*>(t.c_str());
            it.lParam = 1000 + i;
            EXPECT_EQ(l->sendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), i);
            for (int s = 1; s < 3; ++s) setText(l, i, s, t + "." + std::to_string(s));
        }
        l->sendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, ex);
        pump();
        return l;
    }
    void setText(ListView* l, int item, int sub, const std::string& text) {
        LvItem it;
        it.iSubItem = sub;
        it.pszText = const_cast<char*>(text.c_str());
        EXPECT_EQ(l->sendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item),
                                 reinterpret_cast<LPARAM>(&it)),
                  1);
    }
    std::string text(ListView* l, int item, int sub, int cap = 64) {
        std::vector<char> buf(static_cast<size_t>(cap) + 1, 'x');
        LvItem it;
        it.iSubItem = sub;
        it.pszText = buf.data();
        it.cchTextMax = cap;
        l->sendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
        return buf.data();
    }
    Rect subRect(ListView* l, int item, int sub, int code = LVIR_BOUNDS) {
        Rect r{code, sub, 0, 0};
        EXPECT_EQ(l->sendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                                 reinterpret_cast<LPARAM>(&r)),
                  1);
        return r;
    }
    Point cell(ListView* l, int item, int sub) {
        const Rect r = subRect(l, item, sub, sub == 0 ? LVIR_LABEL : LVIR_BOUNDS);
        return {r.left + 5, r.top + 3};
    }
    int selection(ListView* l) {
        return static_cast<int>(
            l->sendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    std::vector<uint32_t> codes() const {
        std::vector<uint32_t> out;
        for (const ListNotice& n : seen) out.push_back(n.code);
        return out;
    }
    void drag(HWND h, Point from, Point to) {
        headless::mouseMove(h, from);
        headless::mouseDown(h, from, MouseButton::Left);
        pump();
        headless::mouseMove(h, to);
        pump();
        headless::mouseUp(h, to, MouseButton::Left);
        pump();
    }

    std::vector<ListNotice> seen;
    std::vector<ListNotice> drawStages;
    std::function<LRESULT(NmLvCustomDraw&)> drawAnswer;
    std::map<std::pair<int, int>, std::string> owned_;
    int ownedImage = 0;
    int dispRequests = 0;
    uint32_t refuse = 0;
};

TEST_F(WidgetListViewTest, ItemsKeepSubItemTextsAndDataAsRowsComeAndGo) {
    ListView* l = report(3);
    LvItem first;
    first.mask = LVIF_TEXT;
    first.iItem = 0;
    first.pszText = const_cast<char*>("先頭");
    EXPECT_EQ(l->sendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&first)), 0);
    EXPECT_EQ(l->sendMessage(LVM_GETITEMCOUNT), 4);
    EXPECT_EQ(text(l, 0, 0), "先頭");
    EXPECT_EQ(text(l, 0, 2), "");
    EXPECT_EQ(text(l, 2, 2), "r1.2") << "rows after the insertion moved down";
    EXPECT_EQ(text(l, 2, 1, 3), "r1") << "text is cut to the buffer";

    LvItem got;
    got.mask = LVIF_PARAM;
    got.iItem = 3;
    ASSERT_EQ(l->sendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.lParam, 1002);

    EXPECT_EQ(l->sendMessage(LVM_DELETEITEM, 1), 1);
    EXPECT_EQ(text(l, 1, 1), "r1.1");
    EXPECT_EQ(l->sendMessage(LVM_DELETEITEM, 3), 0);
    ASSERT_EQ(l->sendMessage(LVM_DELETECOLUMN, 1), 1);
    EXPECT_EQ(text(l, 1, 1), "r1.2") << "the columns after it keep their sub-items";
    EXPECT_EQ(l->columnCount(), 2);
    LvItem sub;
    sub.mask = LVIF_TEXT;
    sub.iSubItem = 1;
    EXPECT_EQ(l->sendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&sub)), -1)
        << "rows are inserted by their first column only";
    EXPECT_EQ(l->sendMessage(LVM_DELETEALLITEMS), 1);
    EXPECT_EQ(l->sendMessage(LVM_GETITEMCOUNT), 0);
}

TEST_F(WidgetListViewTest, RectanglesFollowTheHeaderAndTheColumnOrder) {
    ListView* l = report(3);
    const int rh = l->rowHeight();
    const HWND h = static_cast<HWND>(l->sendMessage(LVM_GETHEADER));
    ASSERT_EQ(h, l->header());
    const int top = getClientRect(h).height();
    EXPECT_GT(top, 0);
    Rect bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_EQ(l->sendMessage(LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds)), 1);
    EXPECT_EQ(bounds, (Rect{0, top + rh, 210, top + 2 * rh}));
    EXPECT_EQ(subRect(l, 1, 2), (Rect{140, top + rh, 210, top + 2 * rh}));

    int order[3] = {2, 0, 1};
    ASSERT_EQ(l->sendMessage(LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order)), 1);
    EXPECT_EQ(subRect(l, 1, 2).left, 0);
    EXPECT_EQ(subRect(l, 1, 1).left, 130);
    EXPECT_EQ(subRect(l, 1, 0, LVIR_LABEL), (Rect{70, top + rh, 130, top + 2 * rh}));
    int back[3] = {};
    l->sendMessage(LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(back));
    EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{2, 0, 1}));

    // Dragging a divider of the header widens the column the rows show.
    Rect div;
    sendMessage(h, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&div));
    drag(h, {div.right, 5}, {div.right + 30, 5});
    EXPECT_EQ(l->sendMessage(LVM_GETCOLUMNWIDTH, 2), 100);
    EXPECT_EQ(subRect(l, 1, 0, LVIR_LABEL).left, 100);
    Rect bad{LVIR_BOUNDS, 5, 0, 0};
    EXPECT_EQ(l->sendMessage(LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&bad)), 0);
}

TEST_F(WidgetListViewTest, ClicksSelectOneRowAndNotifyTheChangeAndTheClick) {
    ListView* l = report(4, LVS_SINGLESEL, LVS_EX_FULLROWSELECT);
    click(l->handle(), cell(l, 1, 2));
    EXPECT_EQ(selection(l), 1);
    EXPECT_EQ(l->sendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(seen[1].stage, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(seen[2].item, 1);
    EXPECT_EQ(seen[2].subItem, 2) << "the click names the sub-item";

    seen.clear();
    click(l->handle(), cell(l, 3, 0));
    EXPECT_EQ(selection(l), 3);
    EXPECT_EQ(l->sendMessage(LVM_GETSELECTEDCOUNT), 1);
    EXPECT_EQ(l->sendMessage(LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), 0);

    key(l->handle(), VK_UP);
    EXPECT_EQ(selection(l), 2);
    key(l->handle(), VK_END);
    EXPECT_EQ(selection(l), 3);

    // Two presses in quick succession on the same spot: a click, then a
    // double click; with the time between them gone by, two clicks.
    for (const uint32_t gap : {0u, InputRouter::kDoubleClickMs + 1}) {
        seen.clear();
        click(l->handle(), cell(l, 0, 1));
        Clock::advance(gap);
        click(l->handle(), cell(l, 0, 1));
        std::vector<ListNotice> nm;
        for (const ListNotice& n : seen)
            if (n.code == NM_CLICK || n.code == NM_DBLCLK) nm.push_back(n);
        ASSERT_EQ(nm.size(), 2u);
        EXPECT_EQ(nm[1].code, gap ? NM_CLICK : NM_DBLCLK) << gap;
        EXPECT_EQ(nm[1].item, 0);
        EXPECT_EQ(nm[1].subItem, 1);
        Clock::advance(InputRouter::kDoubleClickMs + 1);
    }
}

TEST_F(WidgetListViewTest, AClickOnAColumnHeaderIsAColumnClickUnlessTheHeaderIsNoButton) {
    for (const bool sortHeader : {true, false}) {
        seen.clear();
        ListView* l = report(2, LVS_SINGLESEL | (sortHeader ? 0u : LVS_NOSORTHEADER));
        Rect r;
        sendMessage(l->header(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        click(l->header(), {r.left + 10, r.top + 4});
        std::vector<ListNotice> clicks;
        for (const ListNotice& n : seen)
            if (n.code == LVN_COLUMNCLICK) clicks.push_back(n);
        ASSERT_EQ(clicks.size(), sortHeader ? 1u : 0u);
        if (sortHeader) {
            EXPECT_EQ(clicks[0].item, -1);
            EXPECT_EQ(clicks[0].subItem, 1);
        }
    }
}

TEST_F(WidgetListViewTest, TheParentMayRefuseAStateChange) {
    ListView* l = report(3);
    click(l->handle(), cell(l, 0, 0));
    refuse = LVN_ITEMCHANGING;
    click(l->handle(), cell(l, 2, 0));
    EXPECT_EQ(selection(l), 0);
    LvItem st;
    st.state = LVIS_SELECTED;
    st.stateMask = LVIS_SELECTED;
    EXPECT_EQ(l->sendMessage(LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st)), 0);
    refuse = 0;
    EXPECT_EQ(l->sendMessage(LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st)), 1);
    EXPECT_EQ(selection(l), 1) << "one selected row in a single-selection list";
    EXPECT_EQ(l->sendMessage(LVM_GETSELECTEDCOUNT), 1);
}

TEST_F(WidgetListViewTest, HitTestsNameRowsAndSubItemsByColumn) {
    for (const bool fullRow : {false, true}) {
        seen.clear();
        ListView* l = report(3, LVS_SINGLESEL, fullRow ? LVS_EX_FULLROWSELECT : 0u);
        struct Case {
            int item, sub;
            uint32_t flags;  // plain hit test
            int plainItem;
        } cases[] = {
            {1, 0, LVHT_ONITEMLABEL, 1},
            {2, 1, fullRow ? LVHT_ONITEMLABEL : LVHT_NOWHERE, fullRow ? 2 : -1},
            {0, 2, fullRow ? LVHT_ONITEMLABEL : LVHT_NOWHERE, fullRow ? 0 : -1},
        };
        for (const Case& c : cases) {
            LvHitTestInfo info;
            info.pt = cell(l, c.item, c.sub);
            EXPECT_EQ(l->sendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)),
                      c.item);
            EXPECT_EQ(info.iSubItem, c.sub);
            info.flags = 0;
            EXPECT_EQ(l->sendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.plainItem)
                << "full row " << fullRow << " sub-item " << c.sub;
            EXPECT_EQ(info.flags, c.flags);
        }
        LvHitTestInfo below;
        below.pt = {20, l->itemArea().top + 3 * l->rowHeight() + 2};
        EXPECT_EQ(l->sendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&below)), -1);
        EXPECT_EQ(below.flags, LVHT_NOWHERE);
        LvHitTestInfo right;
        right.pt = {230, cell(l, 0, 0).y};
        EXPECT_EQ(l->sendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&right)), -1)
            << "right of the last column";
        // A click on no row clears the selection.
        click(l->handle(), cell(l, 1, 0));
        click(l->handle(), below.pt);
        EXPECT_EQ(selection(l), -1);
    }
}

TEST_F(WidgetListViewTest, OwnerDataRowsAskTheOwnerForTextAndKeepTheirStates) {
    ListView* l = report(5, LVS_SINGLESEL | LVS_OWNERDATA);
    EXPECT_EQ(l->sendMessage(LVM_GETITEMCOUNT), 5);
    EXPECT_EQ(text(l, 3, 2), "o3.2");
    EXPECT_EQ(text(l, 3, 2, 2), "o");
    LvItem ins;
    ins.mask = LVIF_TEXT;
    ins.pszText = const_cast<char*>("x");
    EXPECT_EQ(l->sendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)), -1);
    EXPECT_EQ(l->sendMessage(LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&ins)), 0);

    click(l->handle(), cell(l, 2, 0));
    EXPECT_EQ(selection(l), 2);
    dispRequests = 0;
    l->invalidate();
    pump();
    EXPECT_EQ(dispRequests, 5 * 3) << "one request a cell of every shown row";

    l->sendMessage(LVM_SETITEMCOUNT, 8, LVSICF_NOINVALIDATEALL);
    EXPECT_EQ(selection(l), 2) << "the rows left keep their states";
    l->sendMessage(LVM_SETITEMCOUNT, 2);
    EXPECT_EQ(selection(l), -1);
    EXPECT_EQ(text(l, 2, 0), "") << "no request for a row that is gone";
}

TEST_F(WidgetListViewTest, ScrollingMovesTheTopIndexWithinTheRows) {
    ListView* l = report(30);
    const int page = static_cast<int>(l->sendMessage(LVM_GETCOUNTPERPAGE));
    EXPECT_EQ(page, l->itemArea().height() / l->rowHeight());
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);
    const HWND bar = windowScrollBar(l->handle(), SB_VERT);
    ASSERT_TRUE(bar && isWindowVisible(bar)) << "more rows than a page show the bar";
    EXPECT_EQ(l->itemArea().right, getClientRect(l->handle()).right - 16);
    l->sendMessage(LVM_ENSUREVISIBLE, 20);
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 20 - page + 1);
    l->sendMessage(LVM_ENSUREVISIBLE, 2);
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 2);
    l->sendMessage(LVM_SCROLL, 0, 3 * l->rowHeight());
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 5);
    l->sendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 30 - page);
    l->sendMessage(LVM_SCROLL, 0, 10 * l->rowHeight());
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 30 - page) << "not past the last page";
    Rect r{LVIR_BOUNDS, 0, 0, 0};
    l->sendMessage(LVM_GETITEMRECT, 30 - page, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.top, l->itemArea().top);
    setFocus(l->handle());
    key(l->handle(), VK_HOME);
    EXPECT_EQ(l->sendMessage(LVM_GETTOPINDEX), 0) << "the focused row is kept in view";

    // Horizontally by pixels, as far as the columns reach.
    ListView* narrow = report(2, LVS_SINGLESEL, 0, {10, 170, 110, 260});
    narrow->sendMessage(LVM_SCROLL, 50, 0);
    EXPECT_EQ(narrow->scrollX(), 50);
    EXPECT_EQ(subRect(narrow, 0, 1).left, 10);
    narrow->sendMessage(LVM_SCROLL, 500, 0);
    EXPECT_EQ(narrow->scrollX(), 210 - narrow->itemArea().width());
}

TEST_F(WidgetListViewTest, CustomDrawAsksByStageAndHonoursSkipDefault) {
    ListView* l = report(2, LVS_SINGLESEL, LVS_EX_FULLROWSELECT);
    click(l->handle(), cell(l, 1, 0));
    // As a list that marks one cell of the focused row: sub-item stages only
    // for that row, and a post-paint only for the sub-item that asks.
    drawAnswer = [](NmLvCustomDraw& cd) -> LRESULT {
        switch (cd.nmcd.dwDrawStage) {
            case CDDS_PREPAINT:
                return CDRF_NOTIFYITEMDRAW;
            case CDDS_ITEMPREPAINT:
                return (cd.nmcd.uItemState & CDIS_FOCUS) ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
            case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
                return cd.iSubItem == 1 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
            case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
                cd.nmcd.hdc->fillSolidRect(cd.nmcd.rc, rgb(0, 255, 0));
                return CDRF_DODEFAULT;
            default:
                return CDRF_DODEFAULT;
        }
    };
    drawStages.clear();
    l->invalidate();
    pump();
    std::vector<std::tuple<uint32_t, int, int>> got;
    for (const ListNotice& n : drawStages)
        got.emplace_back(n.stage, n.stage & CDDS_ITEM ? n.item : -1,
                         n.stage & CDDS_SUBITEM ? n.subItem : -1);
    const uint32_t sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    const std::vector<std::tuple<uint32_t, int, int>> want = {
        {CDDS_PREPAINT, -1, -1},
        {CDDS_ITEMPREPAINT, 0, -1},
        {CDDS_ITEMPREPAINT, 1, -1},
        {sub, 1, 0},
        {sub, 1, 1},
        {CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, 1, 1},
        {sub, 1, 2},
    };
    EXPECT_EQ(got, want);
    const Point mid = cell(l, 1, 1);
    EXPECT_EQ(pixelAt(l->handle(), mid), 0x00FF00u);

    // Skipping a row's default drawing leaves it blank.
    drawAnswer = [](NmLvCustomDraw& cd) -> LRESULT {
        if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        return cd.nmcd.dwItemSpec == 1 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    };
    l->invalidate();
    EXPECT_EQ(pixelAt(l->handle(), mid), getSysColor(COLOR_WINDOW) & 0xFFFFFF)
        << "the selected row is not drawn";
}

TEST_F(WidgetListViewTest, MovingAPressedRowBeginsADragOnceWithAnImageOfTheRow) {
    ListView* l = report(3, LVS_SINGLESEL, LVS_EX_FULLROWSELECT);
    const Point p = cell(l, 1, 1);
    drag(l->handle(), p, {p.x + ListView::kDragDistance - 1, p.y});
    EXPECT_EQ(codes().back(), NM_CLICK) << "a small move is still a click";
    seen.clear();
    Clock::advance(InputRouter::kDoubleClickMs + 1);  // a new press, not a double click
    headless::mouseDown(l->handle(), p, MouseButton::Left);
    pump();
    headless::mouseMove(l->handle(), {p.x, p.y + ListView::kDragDistance});
    headless::mouseMove(l->handle(), {p.x, p.y + 20});
    headless::mouseUp(l->handle(), {p.x, p.y + 20}, MouseButton::Left);
    pump();
    std::vector<ListNotice> drags;
    for (const ListNotice& n : seen)
        if (n.code == LVN_BEGINDRAG || n.code == NM_CLICK) drags.push_back(n);
    ASSERT_EQ(drags.size(), 1u) << "one begin-drag and no click";
    EXPECT_EQ(drags[0].code, LVN_BEGINDRAG);
    EXPECT_EQ(drags[0].item, 1);

    Point origin;
    std::unique_ptr<ImageList> image(reinterpret_cast<ImageList*>(
        l->sendMessage(LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&origin))));
    ASSERT_TRUE(image);
    Rect bounds{LVIR_BOUNDS, 0, 0, 0};
    l->sendMessage(LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds));
    EXPECT_EQ(origin, (Point{bounds.left, bounds.top}));
    EXPECT_EQ(image->width(), bounds.width());
    EXPECT_EQ(image->height(), bounds.height());
    EXPECT_EQ(image->pixel(0, 3, 3), getSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF)
        << "the image shows the selected row";
    EXPECT_EQ(l->sendMessage(LVM_CREATEDRAGIMAGE, 9, 0), 0);

    // The drag of that image, as a list that moves rows drives it.
    const Point hot{p.x - origin.x, p.y - origin.y};
    EXPECT_FALSE(ImageList::beginDrag(image.get(), 1, hot)) << "the image list has one image";
    ASSERT_TRUE(ImageList::beginDrag(image.get(), 0, hot));
    EXPECT_FALSE(ImageList::beginDrag(image.get(), 0, hot)) << "one drag at a time";
    ASSERT_TRUE(ImageList::dragEnter(l->handle(), p));
    ImageList::dragMove({p.x, p.y + 30});
    const ImageList::DragState& d = ImageList::dragState();
    EXPECT_EQ(d.window, l->handle());
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.at, (Point{origin.x, origin.y + 30})) << "the hotspot stays under the mouse";
    ImageList::dragShowNolock(false);
    EXPECT_FALSE(ImageList::dragState().shown);
    EXPECT_FALSE(ImageList::dragLeave(host->handle()));
    EXPECT_TRUE(ImageList::dragLeave(l->handle()));
    ImageList::endDrag();
    EXPECT_EQ(ImageList::dragState().list, nullptr);
    EXPECT_FALSE(ImageList::dragMove(p));
}

// A list that takes its own custom-draw notices and paints the empty view.
class OwnList : public ListView {
public:
    int emptyPaints = 0;
    int ownDraws = 0;

protected:
    bool onReflectedNotify(NmHdr& hdr, LRESULT& result) override {
        if (hdr.code != NM_CUSTOMDRAW) return false;
        ++ownDraws;
        result = CDRF_DODEFAULT;
        return true;
    }
    void onPaintEmpty(DeviceContext& dc, const Rect& area) override {
        ++emptyPaints;
        dc.fillSolidRect(area, rgb(255, 0, 0));
    }
};

TEST_F(WidgetListViewTest, ADerivedListTakesItsOwnNoticesAndPaintsTheEmptyView) {
    OwnList* l = make<OwnList>(LVS_REPORT, {10, 10, 200, 120}, 7);
    LvColumn col;
    col.mask = LVCF_WIDTH;
    col.cx = 80;
    l->sendMessage(LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
    pump();
    EXPECT_GT(l->ownDraws, 0);
    EXPECT_TRUE(drawStages.empty()) << "the parent never saw them";
    EXPECT_GT(l->emptyPaints, 0);
    EXPECT_EQ(pixelAt(l->handle(), {50, l->itemArea().top + 10}), 0xFF0000u);

    LvItem it;
    it.mask = LVIF_TEXT;
    it.pszText = const_cast<char*>("a");
    l->sendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    l->emptyPaints = 0;
    pump();
    EXPECT_EQ(l->emptyPaints, 0);

    // A notice an editor sends the list's parent in the list's name comes
    // back to the list.
    NmLvDispInfo edit;
    edit.hdr.hwndFrom = l->handle();
    edit.hdr.code = NM_CUSTOMDRAW;
    LRESULT r = -1;
    EXPECT_TRUE(Control::reflectNotify(reinterpret_cast<LPARAM>(&edit), r));
    edit.hdr.code = LVN_ENDLABELEDITA;
    EXPECT_FALSE(Control::reflectNotify(reinterpret_cast<LPARAM>(&edit), r));
}

TEST_F(WidgetListViewTest, SmallImagesShowBesideTheFirstColumn) {
    ImageList images(16, 16);
    ASSERT_EQ(images.addIcon(BoxIcon::Information), 0);
    ASSERT_EQ(images.addIcon(BoxIcon::Error), 1);
    EXPECT_EQ(images.pixel(1, 0, 0), kInvalidColor) << "the corners are transparent";
    EXPECT_EQ(images.pixel(1, 8, 3), rgb(255, 0, 0));
    // Each small icon keeps its mark (the i, the X), drawn at its own size.
    for (int index : {0, 1}) {
        const ColorRef mark = index == 0 ? rgb(0, 0, 255) : rgb(255, 255, 255);
        int marks = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) marks += images.pixel(index, x, y) == mark;
        EXPECT_GE(marks, 4) << "icon " << index << " lost its mark";
    }
    ListView* l = report(2);
    l->sendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(&images));
    LvItem it;
    it.mask = LVIF_IMAGE;
    it.iItem = 1;
    it.iImage = 1;
    l->sendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    EXPECT_GE(l->rowHeight(), 17);
    const Rect icon = subRect(l, 1, 0, LVIR_ICON);
    EXPECT_EQ(icon.width(), 16);
    EXPECT_EQ(subRect(l, 1, 0, LVIR_LABEL).left, 16);
    const int y = icon.top + (icon.height() - 16) / 2;
    EXPECT_EQ(pixelAt(l->handle(), {icon.left + 8, y + 3}), 0xFF0000u);

    // Owner data gives the image through the display request.
    ListView* o = report(1, LVS_OWNERDATA, 0, {10, 170, 200, 260});
    o->sendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(&images));
    ownedImage = 1;
    const Rect oi = subRect(o, 0, 0, LVIR_ICON);
    EXPECT_EQ(pixelAt(o->handle(), {oi.left + 8, oi.top + (oi.height() - 16) / 2 + 3}), 0xFF0000u);
    l->sendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    o->sendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
}

}  // namespace
}  // namespace plat::test
