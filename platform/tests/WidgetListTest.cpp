#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/ListBox.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

LPARAM str(const char* s) {
    return reinterpret_cast<LPARAM>(s);
}

class WidgetListTest : public WidgetTest {
protected:
    ListBox* list(uint32_t style, int items = 5, Rect r = {10, 10, 150, 110}) {
        ListBox* l = make<ListBox>(style | LBS_NOTIFY | WS_BORDER, r, 8);
        for (int i = 0; i < items; ++i)
            l->sendMessage(LB_ADDSTRING, 0, str(("item" + std::to_string(i)).c_str()));
        pump();
        return l;
    }
    Point row(ListBox* l, int index) {
        Rect r;
        EXPECT_EQ(l->sendMessage(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
        return {r.left + 3, r.top + 2};
    }
    std::vector<int32_t> selected(ListBox* l) {
        std::vector<int32_t> out(static_cast<size_t>(l->count()));
        out.resize(static_cast<size_t>(
            l->sendMessage(LB_GETSELITEMS, out.size(), reinterpret_cast<LPARAM>(out.data()))));
        return out;
    }
};

TEST_F(WidgetListTest, SingleSelectionFollowsClicksAndKeysAndNotifies) {
    ListBox* l = list(0);
    click(l->handle(), row(l, 2));
    EXPECT_EQ(l->sendMessage(LB_GETCURSEL), 2);
    key(l->handle(), VK_DOWN);
    key(l->handle(), VK_END);
    EXPECT_EQ(l->sendMessage(LB_GETCURSEL), 4);
    EXPECT_EQ(l->sendMessage(LB_GETCARETINDEX), 4);
    key(l->handle(), VK_END);  // no change, no notification
    EXPECT_EQ(host->codesFrom(8),
              (std::vector<uint32_t>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
    l->sendMessage(LB_SETCURSEL, 1);
    EXPECT_EQ(host->codesFrom(8).size(), 4u) << "a selection the program makes is not notified";
    EXPECT_EQ(l->sendMessage(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
    EXPECT_EQ(l->sendMessage(LB_GETCURSEL), LB_ERR);
}

TEST_F(WidgetListTest, ExtendedSelectionTakesRangesFromTheAnchorAndToggles) {
    ListBox* l = list(LBS_EXTENDEDSEL, 6);
    click(l->handle(), row(l, 1));
    click(l->handle(), row(l, 3), MOD_SHIFT);
    EXPECT_EQ(selected(l), (std::vector<int32_t>{1, 2, 3}));
    click(l->handle(), row(l, 5), MOD_CONTROL);
    click(l->handle(), row(l, 2), MOD_CONTROL);
    EXPECT_EQ(selected(l), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(l->sendMessage(LB_GETCARETINDEX), 2);
    EXPECT_EQ(l->sendMessage(LB_GETSELCOUNT), 3);
    // The anchor moved to the toggled item: Shift now ranges from there.
    click(l->handle(), row(l, 4), MOD_SHIFT);
    EXPECT_EQ(selected(l), (std::vector<int32_t>{2, 3, 4}));
    click(l->handle(), row(l, 0));
    EXPECT_EQ(selected(l), (std::vector<int32_t>{0}));
    EXPECT_EQ(l->sendMessage(LB_SETCURSEL, 1), LB_ERR) << "single-selection requests do not apply";
    l->sendMessage(LB_SETSEL, 1, -1);
    EXPECT_EQ(l->sendMessage(LB_GETSELCOUNT), 6);
}

TEST_F(WidgetListTest, SortedListsInsertInOrderAndFindIgnoresCase) {
    ListBox* l = make<ListBox>(LBS_SORT, {10, 10, 150, 110}, 8);
    for (const char* s : {"pear", "Apple", "fig", "apricot"})
        l->sendMessage(LB_ADDSTRING, 0, str(s));
    std::vector<std::string> order;
    for (int i = 0; i < l->count(); ++i) order.push_back(l->itemText(i));
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apricot", "fig", "pear"}));
    EXPECT_EQ(l->sendMessage(LB_FINDSTRING, static_cast<WPARAM>(-1), str("AP")), 0);
    EXPECT_EQ(l->sendMessage(LB_FINDSTRING, 0, str("ap")), 1)
        << "the search starts after the given index";
    EXPECT_EQ(l->sendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), str("FIG")), 2);
    EXPECT_EQ(l->sendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), str("fi")), LB_ERR);
    EXPECT_EQ(l->sendMessage(LB_INSERTSTRING, 0, str("zz")), 0) << "an insert keeps its place";
    char buf[16] = {};
    EXPECT_EQ(l->sendMessage(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 2);
    EXPECT_STREQ(buf, "zz");
    EXPECT_EQ(l->sendMessage(LB_GETTEXT, 9, reinterpret_cast<LPARAM>(buf)), LB_ERR);
    EXPECT_EQ(l->sendMessage(LB_DELETESTRING, 9), LB_ERR);
    EXPECT_EQ(l->sendMessage(LB_DELETESTRING, 0), 4);
}

TEST_F(WidgetListTest, KeysAndWheelScrollTheTopIndexToKeepTheCaretInView) {
    ListBox* l = list(WS_VSCROLL, 30);
    const int rows = l->visibleRows();
    ASSERT_LT(rows, 30);
    click(l->handle(), row(l, 0));
    for (int i = 0; i < rows; ++i) key(l->handle(), VK_DOWN);
    EXPECT_EQ(l->curSel(), rows);
    EXPECT_EQ(l->topIndex(), 1);
    key(l->handle(), VK_END);
    EXPECT_EQ(l->topIndex(), 30 - rows);
    headless::wheel(l->handle(), {5, 5}, 120);
    pump();
    EXPECT_EQ(l->topIndex(), 30 - rows - 3);
    l->sendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(l->topIndex(), 0);
    l->sendMessage(LB_RESETCONTENT);
    EXPECT_EQ(l->count(), 0);
    EXPECT_EQ(l->topIndex(), 0);
}

class WidgetComboTest : public WidgetListTest {
protected:
    ComboBox* combo(uint32_t kind, Rect r = {10, 200, 130, 300}) {
        ComboBox* c = make<ComboBox>(kind | WS_VSCROLL, r, 9);
        for (const char* s : {"red", "green", "blue"}) c->sendMessage(CB_ADDSTRING, 0, str(s));
        pump();
        return c;
    }
    ListBox* dropped(ComboBox* c) {
        return dynamic_cast<ListBox*>(windowFromHandle(c->listWindow()));
    }
};

TEST_F(WidgetComboTest, DropDownListDropsPastTheParentAndAClickChooses) {
    ComboBox* c = combo(CBS_DROPDOWNLIST, {10, 250, 130, 400});
    EXPECT_EQ(c->clientRect().height(), c->fieldHeight())
        << "the template height is the dropped height";
    EXPECT_EQ(c->sendMessage(CB_SETCURSEL, 1), 1);
    EXPECT_EQ(c->text(), "green");
    click(c->handle(), {10, 5});
    ASSERT_TRUE(c->isDropped());
    const HWND popup = c->listWindow();
    EXPECT_TRUE(isWindowVisible(popup));
    const Rect hostRect = host->rect();
    EXPECT_GT(getWindowRect(popup).bottom, hostRect.bottom) << "the list reaches below the parent";
    EXPECT_EQ(getFocus(), c->handle()) << "the combo box keeps the keyboard";
    ListBox* l = dropped(c);
    click(popup, row(l, 2));
    EXPECT_FALSE(c->isDropped());
    EXPECT_FALSE(isWindowVisible(popup));
    EXPECT_EQ(c->sendMessage(CB_GETCURSEL), 2);
    EXPECT_EQ(c->text(), "blue");
    EXPECT_EQ(host->codesFrom(9), (std::vector<uint32_t>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK,
                                                         CBN_SELCHANGE, CBN_CLOSEUP}));
}

TEST_F(WidgetComboTest, APressOutsideOrEscapeKeepsTheOldChoice) {
    ComboBox* c = combo(CBS_DROPDOWNLIST);
    c->sendMessage(CB_SETCURSEL, 0);
    setFocus(c->handle());
    key(c->handle(), 0x73 /* F4 */);
    ASSERT_TRUE(c->isDropped());
    key(c->handle(), VK_DOWN);
    key(c->handle(), VK_ESCAPE);
    EXPECT_FALSE(c->isDropped());
    EXPECT_EQ(c->curSel(), 0);
    click(c->handle(), {10, 5});
    ASSERT_TRUE(c->isDropped());
    headless::click(host->handle(), {390, 5});
    pump();
    EXPECT_FALSE(c->isDropped());
    EXPECT_EQ(c->curSel(), 0);
    key(c->handle(), 0x73 /* F4 */);
    key(c->handle(), VK_DOWN);
    key(c->handle(), VK_RETURN);
    EXPECT_EQ(c->curSel(), 1);
}

TEST_F(WidgetComboTest, ClosedFieldStepsThroughChoicesWithArrowsAndLetters) {
    ComboBox* c = combo(CBS_DROPDOWNLIST);
    setFocus(c->handle());
    key(c->handle(), VK_DOWN);
    EXPECT_EQ(c->curSel(), 0);
    key(c->handle(), VK_DOWN);
    key(c->handle(), VK_DOWN);
    key(c->handle(), VK_DOWN);
    EXPECT_EQ(c->curSel(), 2);
    type(c->handle(), "g");
    EXPECT_EQ(c->text(), "green");
    const std::vector<uint32_t> codes = host->codesFrom(9);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 4);
}

TEST_F(WidgetComboTest, DropDownEditsItsTextAndReportsEditing) {
    ComboBox* c = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    ASSERT_TRUE(c->editWindow());
    setFocus(c->handle());
    pump();
    EXPECT_EQ(getFocus(), c->editWindow());
    type(c->editWindow(), "teal");
    EXPECT_EQ(c->text(), "teal");
    EXPECT_EQ(c->curSel(), -1);
    key(c->editWindow(), VK_DOWN);
    EXPECT_EQ(c->curSel(), 0);
    EXPECT_EQ(c->text(), "red");
    const std::vector<uint32_t> codes = host->codesFrom(9);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 4);
    EXPECT_EQ(codes.front(), CBN_SETFOCUS);
    EXPECT_EQ(c->sendMessage(WM_SETTEXT, 0, str("plum")), 1);
    EXPECT_EQ(c->text(), "plum");
    EXPECT_EQ(getWindowText(c->editWindow()), "plum");
}

TEST_F(WidgetComboTest, SimpleComboShowsItsListAndSelectsFromIt) {
    ComboBox* c = combo(CBS_SIMPLE, {10, 150, 130, 280});
    const HWND l = c->listWindow();
    EXPECT_EQ(getParent(l), c->handle());
    EXPECT_TRUE(isWindowVisible(l));
    click(l, row(dropped(c), 1));
    EXPECT_EQ(c->curSel(), 1);
    EXPECT_EQ(c->text(), "green");
    EXPECT_EQ(c->sendMessage(CB_SHOWDROPDOWN, 1), 1);
    EXPECT_FALSE(c->isDropped());
}

TEST_F(WidgetComboTest, LeavingTheComboClosesTheListAndReportsKillFocus) {
    ComboBox* c = combo(CBS_DROPDOWN);
    ListBox* other = list(0, 1, {200, 10, 300, 60});
    setFocus(c->handle());
    c->showDropDown(true);
    ASSERT_TRUE(c->isDropped());
    setFocus(other->handle());
    pump();
    EXPECT_FALSE(c->isDropped());
    EXPECT_EQ(host->codesFrom(9).back(), CBN_KILLFOCUS);
}

TEST_F(WidgetComboTest, ItemMessagesForwardToTheListWithItsErrors) {
    ComboBox* c = combo(CBS_DROPDOWNLIST);
    EXPECT_EQ(c->sendMessage(CB_GETCOUNT), 3);
    EXPECT_EQ(c->sendMessage(CB_GETLBTEXTLEN, 1), 5);
    EXPECT_EQ(c->sendMessage(CB_GETLBTEXTLEN, 7), CB_ERR);
    EXPECT_EQ(c->sendMessage(CB_SETCURSEL, 7), CB_ERR);
    EXPECT_EQ(c->curSel(), -1);
    EXPECT_EQ(c->sendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), str("BL")), 2);
    EXPECT_EQ(c->sendMessage(WM_SETTEXT, 0, str("nothing")), CB_ERR)
        << "a drop-down list takes only its own choices";
    EXPECT_EQ(c->text(), "blue");
    c->sendMessage(CB_DELETESTRING, 2);
    EXPECT_EQ(c->curSel(), -1);
    EXPECT_EQ(c->text(), "");
}

}  // namespace
}  // namespace plat::test
