#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "platform/ui/widgets/TreeView.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

class WidgetTreeTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        host->hook = [this](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
            if (msg != WM_NOTIFY) return 0;
            handled = true;
            const auto* nm = reinterpret_cast<const NmTreeView*>(lp);
            codes.push_back(nm->hdr.code);
            return 0;
        };
    }
    TreeView* tree(uint32_t style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                   Rect r = {10, 10, 210, 110}) {
        return make<TreeView>(style | WS_BORDER, r, 9);
    }
    TreeItem add(TreeView* t, TreeItem parent, const std::string& text, TreeItem after = TVI_LAST) {
        TvInsertStruct in;
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<char*>(text.c_str());
        return static_cast<TreeItem>(
            t->sendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
    }
    std::vector<std::string> shown(TreeView* t) {
        std::vector<std::string> out;
        for (TreeItem i : t->visibleItems()) out.push_back(t->text(i));
        return out;
    }
    Point labelOf(TreeView* t, TreeItem item, bool button = false) {
        Rect r;
        std::memcpy(static_cast<void*>(&r), &item, sizeof item);
        EXPECT_EQ(t->sendMessage(TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)), 1);
        return button ? Point{r.left - 2 - TreeView::kIndent / 2, (r.top + r.bottom) / 2}
                      : Point{r.left + 3, r.top + 3};
    }
    std::vector<uint32_t> codes;
};

TEST_F(WidgetTreeTest, ItemsGoUnderTheirParentAndShowWhenItIsExpanded) {
    TreeView* t = tree();
    const TreeItem a = add(t, TVI_ROOT, "a");
    const TreeItem b = add(t, TVI_ROOT, "b");
    const TreeItem a1 = add(t, a, "a1");
    add(t, a, "a0", TVI_FIRST);
    add(t, a1, "a1x");
    EXPECT_EQ(add(t, 999, "none"), 0u) << "no parent, no item";
    EXPECT_EQ(t->sendMessage(TVM_GETCOUNT), 5);
    EXPECT_EQ(shown(t), (std::vector<std::string>{"a", "b"}));
    t->sendMessage(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(a));
    EXPECT_EQ(shown(t), (std::vector<std::string>{"a", "a0", "a1", "b"}));
    t->sendMessage(TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(a1));
    EXPECT_EQ(shown(t), (std::vector<std::string>{"a", "a0", "a1", "a1x", "b"}));
    EXPECT_EQ(codes, (std::vector<uint32_t>{TVN_ITEMEXPANDEDA, TVN_ITEMEXPANDEDA}));

    EXPECT_EQ(
        static_cast<TreeItem>(t->sendMessage(TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LPARAM>(a1))),
        t->visibleItems()[3]);
    EXPECT_EQ(
        static_cast<TreeItem>(t->sendMessage(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LPARAM>(a))),
        b);
    EXPECT_EQ(static_cast<TreeItem>(
                  t->sendMessage(TVM_GETNEXTITEM, TVGN_PARENT, static_cast<LPARAM>(a1))),
              a);

    TvItem st;
    st.mask = TVIF_STATE | TVIF_CHILDREN;
    st.hItem = a;
    st.stateMask = TVIS_EXPANDED;
    ASSERT_EQ(t->sendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&st)), 1);
    EXPECT_EQ(st.state, TVIS_EXPANDED);
    EXPECT_EQ(st.cChildren, 1);

    t->sendMessage(TVM_DELETEITEM, 0, static_cast<LPARAM>(a1));
    EXPECT_EQ(t->sendMessage(TVM_GETCOUNT), 3) << "an item goes with its children";
    t->sendMessage(TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(t->sendMessage(TVM_GETCOUNT), 0);
    EXPECT_TRUE(shown(t).empty());
}

TEST_F(WidgetTreeTest, ButtonsToggleLabelsSelectAndCollapsingMovesAHiddenSelectionUp) {
    TreeView* t = tree();
    const TreeItem a = add(t, TVI_ROOT, "親");
    const TreeItem child = add(t, a, "子");
    add(t, TVI_ROOT, "次");
    pump();
    click(t->handle(), labelOf(t, a, true));
    EXPECT_TRUE(t->isExpanded(a));
    click(t->handle(), labelOf(t, child));
    EXPECT_EQ(t->selection(), child);
    codes.clear();
    Clock::advance(1000);
    click(t->handle(), labelOf(t, a, true));
    EXPECT_FALSE(t->isExpanded(a));
    EXPECT_EQ(t->selection(), a) << "the selection is not left inside a collapsed item";
    EXPECT_EQ(codes, (std::vector<uint32_t>{TVN_SELCHANGEDA, TVN_ITEMEXPANDEDA}));

    // Without buttons a root item has no box to click.
    TreeView* plain = tree(TVS_HASLINES, {10, 120, 210, 220});
    const TreeItem p = add(plain, TVI_ROOT, "p");
    add(plain, p, "q");
    TvHitTestInfo info;
    info.pt = {4, 6};
    plain->sendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_NE(info.flags, TVHT_ONITEMBUTTON);
}

TEST_F(WidgetTreeTest, KeysWalkTheShownItemsAndTheTreeScrollsToTheSelection) {
    TreeView* t = tree();
    const TreeItem root = add(t, TVI_ROOT, "root");
    for (int i = 0; i < 20; ++i) add(t, root, "item" + std::to_string(i));
    t->sendMessage(TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(root));
    setFocus(t->handle());
    key(t->handle(), VK_RIGHT);
    EXPECT_TRUE(t->isExpanded(root));
    key(t->handle(), VK_RIGHT);
    EXPECT_EQ(t->text(t->selection()), "item0");
    key(t->handle(), VK_END);
    EXPECT_EQ(t->text(t->selection()), "item19");
    const int rows = 21;
    EXPECT_GT(t->topRow(), 0);
    EXPECT_EQ(t->topRow(), rows - (getClientRect(t->handle()).height() - 4) / t->rowHeight());
    key(t->handle(), VK_LEFT);
    EXPECT_EQ(t->selection(), root) << "Left on a leaf goes to its parent";
    EXPECT_EQ(t->topRow(), 0);
    key(t->handle(), VK_LEFT);
    EXPECT_FALSE(t->isExpanded(root));
    t->sendMessage(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(t->topRow(), 0) << "nothing to scroll when collapsed";
}

}  // namespace
}  // namespace plat::test
