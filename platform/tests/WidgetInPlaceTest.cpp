// The controls as the in-place cell editors use them: their exact styles,
// the combo box's dropped height, and the end of editing on losing focus.
#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/Edit.h"
#include "platform/ui/widgets/ListBox.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

constexpr uint32_t kEditStyle = 0x50800080;  // child, visible, border, auto-scroll
constexpr uint32_t kComboStyle =
    0x50A00043;  // child, visible, border, v-scroll, drop-down list, auto-scroll
constexpr uint32_t kListStyle = 0x50800800;  // child, visible, border, extended selection

class CellCombo : public ComboBox {
public:
    int left = 0;

protected:
    void onFocusLeft() override { ++left; }
};

class WidgetInPlaceTest : public WidgetTest {};

TEST_F(WidgetInPlaceTest, ComboOverACellDropsToItsFullHeightAndEndsOnlyWhenFocusLeavesIt) {
    const int itemHeight = defaultGuiFont()->metrics().tmHeight;
    CellCombo* c = make<CellCombo>(kComboStyle, {40, 30, 160, 30 + 6 * itemHeight + 10}, 5017);
    for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h"})
        c->sendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(c->kind(), CBS_DROPDOWNLIST);
    EXPECT_EQ(c->clientRect().height(), c->fieldHeight());
    Rect dropped;
    c->sendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.height(), 6 * itemHeight + 10);
    setFocus(c->handle());
    click(c->handle(), {10, 5});
    ASSERT_TRUE(c->isDropped());
    const Rect list = getWindowRect(c->listWindow());
    EXPECT_LE(list.height(), 6 * itemHeight + 10 - c->fieldHeight());
    EXPECT_GE(list.height(), 2 * itemHeight)
        << "eight items do not fit: the list takes the room it has";
    EXPECT_EQ(c->left, 0) << "the open list is part of the combo box";
    key(c->handle(), VK_DOWN);
    key(c->handle(), VK_RETURN);
    EXPECT_EQ(c->left, 0);
    EXPECT_EQ(c->curSel(), 0);
    Edit* other = make<Edit>(WS_BORDER, {200, 30, 260, 50}, 9);
    setFocus(other->handle());
    pump();
    EXPECT_EQ(c->left, 1);
}

TEST_F(WidgetInPlaceTest, ExtendedListStartsEmptyAndReportsTheFocusEntry) {
    ListBox* l = make<ListBox>(kListStyle, {40, 30, 160, 130}, 5017);
    for (const char* s : {"one", "two", "three", "four"})
        l->sendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(l->sendMessage(LB_SETCURSEL, 0), LB_ERR);
    EXPECT_EQ(l->sendMessage(LB_GETSELCOUNT), 0);
    const int h = l->itemHeight();
    click(l->handle(), {10, 2 + 1 * h + h / 2}, MOD_CONTROL);
    click(l->handle(), {10, 2 + 3 * h + h / 2}, MOD_CONTROL);
    std::vector<int32_t> sel(4);
    sel.resize(static_cast<size_t>(
        l->sendMessage(LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(sel.data()))));
    EXPECT_EQ(sel, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(l->sendMessage(LB_GETCARETINDEX), 3);
    EXPECT_EQ(host->codesFrom(5017), std::vector<uint32_t>{}) << "no LBS_NOTIFY, no notifications";
}

TEST_F(WidgetInPlaceTest, EditOverACellTakesTextWithTheCaretAtTheEnd) {
    Edit* e = make<Edit>(kEditStyle, {40, 30, 100, 50}, 5016);
    e->sendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("a rather long cell text"));
    e->sendMessage(EM_SETSEL, static_cast<WPARAM>(-1), 0);
    const LRESULT len = e->sendMessage(WM_GETTEXTLENGTH);
    e->sendMessage(EM_SETSEL, static_cast<WPARAM>(len), len);
    e->sendMessage(EM_SCROLLCARET);
    EXPECT_EQ(e->model().caret(), static_cast<size_t>(len));
    EXPECT_GT(e->scrollX(), 0) << "the end is scrolled into view";
    e->sendMessage(EM_SETSEL, 0, -1);
    EXPECT_EQ(e->model().selectedText(), "a rather long cell text");
}

}  // namespace
}  // namespace plat::test
