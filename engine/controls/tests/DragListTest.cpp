/*
 * Drives a report-style list with draggable rows and in-place cell editors through the headless
 * window backend, and checks both the state it reports and the pixels it presents. The fixture
 * starts the UI and makes an owner window; each test then calls makeList with the style and row
 * count it needs, because the list does not exist before that. A test sends input, pumps the
 * message queue and only then reads the list. Rows carry their own names and item data, so that a
 * moved row can be told from one whose text was rewritten. The owner takes part too: it reflects
 * notifications back to the list and records the edits reported to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/controls/QVDragListCtrl.h"
#include "engine/controls/QVListEditCtrl.h"
#include "engine/tests/support/ListRows.h"
#include "platform/backend/headless/Headless.h"
#include "platform/gfx/SysColor.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ImageList.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/StylePainter.h"

namespace {

// The list's parent: reflects notifications back to the list, as a dialog
// does, and keeps the edited cells the list reports.
class Owner : public plat::Window {
public:
    std::vector<std::pair<int, int>> edited;

protected:
    // For WM_NOTIFY the reflecting call decides whether the message counts as handled, and its
    // result is passed on to the sender. An edit report is marked handled here and answered with
    // 0.
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                            bool& handled) override {
        if (msg == plat::WM_NOTIFY) {
            plat::LRESULT r = 0;
            handled = plat::Control::reflectNotify(lp, r);
            return r;
        }
        // The pair keeps wParam first and lParam second; an edit in row 1, column 1 is recorded as
        // {1, 1}.
        if (msg == WM_QV_LABELEDITED) {
            edited.emplace_back(static_cast<int>(wp), static_cast<int>(lp));
            handled = true;
        }
        return 0;
    }
};

// The expected orders in the move test are written out for six rows, r0 to r5, and the drags drop
// on row 5, so a change here means rewriting them.
constexpr int kRows = 6;
// order() spells out the sub-items ".1" and ".2" by hand, which ties it to three columns.
constexpr int kColumns = 3;

class DragListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 400, 300};
        ASSERT_TRUE(owner.create(p));
    }
    // Child before parent, and both before the UI layer they live in is shut down.
    void TearDown() override {
        list.destroyWindow();
        owner.destroyWindow();
        plat::Ui::shutdown();
    }
    // The ASSERT in here ends only this helper, not the calling test. The closing pump lets the
    // list lay itself out and paint before a test asks for cell rectangles or pixels.
    void makeList(uint32_t extraStyle = 0, int rows = kRows) {
        plat::WindowParams lp;
        lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::LVS_REPORT | extraStyle;
        // countColour adds the same 10, 10 offset when it reads pixels. The list is 240 wide and
        // its three columns take 210, so a short list has no need to scroll sideways.
        lp.rect = {10, 10, 250, 250};
        lp.parent = owner.handle();
        lp.id = 7;
        ASSERT_TRUE(list.create(lp));
        const int widths[kColumns] = {70, 70, 70};
        insertListColumns(list, widths, kColumns);
        // An owner-data list stores a row count and no row contents, so it is given a number
        // instead of inserted items.
        if (extraStyle & plat::LVS_OWNERDATA)
            list.sendMessage(plat::LVM_SETITEMCOUNT, static_cast<plat::WPARAM>(rows), 0);
        else
            fillRows(rows);
        pump();
    }
    // Deletes the old rows first, so a test can call it again to return to r0, r1, r2 and so on.
    // Item data starts at 100, which gives row 2 the value 102.
    void fillRows(int rows) {
        list.sendMessage(plat::LVM_DELETEALLITEMS);
        insertListRows(list, rows, kColumns, 100);
        pump();
    }
    // Several passes, so that messages posted while one pass runs can be handled by the next.
    void pump() {
        for (int i = 0; i < 3; ++i) plat::Ui::pump();
    }
    // Row names in order, each with its sub-items and item data: "r2|r2.1|r2.2|102".
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i) {
            std::string s = list.itemText(i, 0);
            for (int c = 1; c < kColumns; ++c) s += "|" + list.itemText(i, c);
            plat::LvItem it;
            // The item data is read back as well as the texts, so a move that carried the strings
            // but lost the data would show up in the comparison.
            it.mask = plat::LVIF_PARAM;
            it.iItem = i;
            list.sendMessage(plat::LVM_GETITEMA, 0, reinterpret_cast<plat::LPARAM>(&it));
            s += "|" + std::to_string(it.lParam);
            out.push_back(s);
        }
        return out;
    }
    // Builds what rows() has to return for the given sequence of names: order({5, 2}) gives
    // "r5|r5.1|r5.2|105" and then the matching string for r2.
    static std::vector<std::string> order(std::vector<int> names) {
        std::vector<std::string> out;
        for (int n : names) {
            const std::string t = "r" + std::to_string(n);
            out.push_back(t + "|" + t + ".1|" + t + ".2|" + std::to_string(100 + n));
        }
        return out;
    }
    // A point to click in the cell, in list client coordinates: 5 pixels in from its left edge, at
    // half its height. Only the left edge is used, so a rectangle wider than the cell does no
    // harm.
    plat::Point cell(int item, int subItem) {
        plat::Rect r;
        EXPECT_TRUE(list.subItemRect(item, subItem, plat::LVIR_BOUNDS, r));
        return {r.left + 5, (r.top + r.bottom) / 2};
    }

    // How many presented pixels of rect (list client coordinates) have colour.
    int countColour(const plat::Rect& r, plat::ColorRef colour) const {
        // The list is a child window, so its pixels are read from the surface of its owner.
        // Without a surface the result is -1, not 0, so that "nothing painted at all" cannot pass
        // for "no pixel of this colour".
        const plat::Surface* s = plat::headless::presented(owner.handle());
        if (!s) return -1;
        const uint32_t want = plat::colorToSurfacePixel(colour);
        int n = 0;
        // Right and bottom are exclusive. The 10s turn list coordinates into owner coordinates,
        // and the mask drops the top byte so that only the 24 colour bits are compared.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += (s->pixel(10 + x, 10 + y) & 0xFFFFFF) == want;
        return n;
    }

    // Members are destroyed in reverse order, so the list object goes before its owner.
    Owner owner;
    QVDragListCtrl list;
};

TEST_F(DragListTest, AnEmptyListShowsItsTextBelowTheHeader) {
    makeList(0, 0);
    const plat::Rect area = list.itemArea();
    const plat::ColorRef text = plat::StylePainter::color(plat::COLOR_WINDOWTEXT);
    // The first 10 pixels under the header have to stay free of text, and the 30 below them have
    // to hold some.
    EXPECT_EQ(countColour({area.left, area.top, area.right, area.top + 10}, text), 0);
    EXPECT_GT(countColour({area.left, area.top + 10, area.right, area.top + 40}, text), 0);
    // Grid lines stop at the text's area: it is painted over what the list drew.
    list.sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, plat::LVS_EX_GRIDLINES);
    pump();
    // Grid lines are drawn in the button face colour, so one pixel of it below the first 10 would
    // be a line running through the text's area.
    const plat::ColorRef line = plat::StylePainter::color(plat::COLOR_BTNFACE);
    EXPECT_EQ(countColour({area.left, area.top + 10, area.right, area.bottom}, line), 0);
    EXPECT_GT(countColour({area.left, area.top + 10, area.right, area.top + 40}, text), 0);
    fillRows(1);
    // With a row the text is gone: below the row nothing is drawn in the text colour.
    plat::Rect row;
    ASSERT_TRUE(list.itemRect(0, plat::LVIR_BOUNDS, row));
    EXPECT_EQ(countColour({area.left, row.bottom + 1, area.right, area.top + 40}, text), 0);
}

// The current cell of the focused row is drawn as a raised face; other cells
// and other rows are not.
TEST_F(DragListTest, TheCurrentCellOfTheFocusedRowIsDrawnAsAFace) {
    makeList();
    plat::headless::click(list.handle(), cell(2, 0));
    pump();
    // The click makes row 2 the focused row and column 0 the current one; the key then moves on to
    // column 1.
    plat::headless::key(list.handle(), plat::VK_RIGHT);
    pump();
    ASSERT_EQ(list.currentColumn(), 1);
    const plat::ColorRef face = plat::StylePainter::color(plat::COLOR_BTNFACE);
    // The cell without its outermost pixels, so that the raised edge and the neighbouring cells do
    // not enter the count.
    auto inside = [&](int item, int subItem) {
        plat::Rect r;
        EXPECT_TRUE(list.subItemRect(item, subItem, plat::LVIR_BOUNDS, r));
        return plat::Rect{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
    };
    const plat::Rect current = inside(2, 1);
    const int area = (current.right - current.left) * (current.bottom - current.top);
    // The cell's text covers part of the face, so more than half is asked for rather than all of
    // it. The two counter-checks differ from the current cell in one respect each: same row with
    // another column, and same column with another row.
    EXPECT_GT(countColour(current, face), area / 2);
    EXPECT_LT(countColour(inside(2, 2), face), area / 2);
    EXPECT_LT(countColour(inside(3, 1), face), area / 2);
}

TEST_F(DragListTest, MovingARowLeavesItJustBeforeTheRowItWasDroppedOn) {
    struct Case {
        int from, to;
        bool moved;
        std::vector<int> after;
    };
    // From 2 to 5, r2 is taken out and put back before r5, giving 0 1 3 4 2 5; from 5 to 2, r5
    // lands before r2. From 0 to 1 the order stays the same, as r0 already stands before r1, yet
    // the move still counts as done. A row dropped on itself and an index of -1 are refused.
    const std::vector<Case> cases = {
        {2, 5, true, {0, 1, 3, 4, 2, 5}},   {5, 2, true, {0, 1, 5, 2, 3, 4}},
        {0, 1, true, {0, 1, 2, 3, 4, 5}},   {1, 0, true, {1, 0, 2, 3, 4, 5}},
        {3, 3, false, {0, 1, 2, 3, 4, 5}},  {-1, 2, false, {0, 1, 2, 3, 4, 5}},
        {2, -1, false, {0, 1, 2, 3, 4, 5}},
    };
    makeList();
    for (const Case& c : cases) {
        // Each case starts from r0 to r5 again, so the orders do not build on one another.
        fillRows(kRows);
        EXPECT_EQ(list.moveItem(c.from, c.to), c.moved) << c.from << "->" << c.to;
        EXPECT_EQ(rows(), order(c.after)) << c.from << "->" << c.to;
    }
}

TEST_F(DragListTest, DraggingARowWithTheMouseMovesIt) {
    makeList();
    const plat::Point from = cell(2, 0);
    plat::headless::mouseDown(list.handle(), from);
    pump();
    // Twice the drag distance is clearly more than the movement needed to turn a press into a
    // drag.
    plat::headless::mouseMove(list.handle(), {from.x, from.y + 2 * plat::ListView::kDragDistance});
    pump();
    ASSERT_TRUE(list.dragging());
    // A running drag shows in three places: the list's own state, the image list's drag window and
    // the mouse capture. The release has to undo all of them.
    EXPECT_EQ(list.dragItem(), 2);
    EXPECT_EQ(plat::ImageList::dragState().window, list.handle());
    EXPECT_EQ(plat::getCapture(), list.handle());
    const plat::Point to = cell(5, 0);
    plat::headless::mouseMove(list.handle(), to);
    plat::headless::mouseUp(list.handle(), to);
    pump();
    EXPECT_FALSE(list.dragging());
    EXPECT_EQ(plat::ImageList::dragState().window, plat::HWND(0));
    EXPECT_NE(plat::getCapture(), list.handle());
    // Dropping on row 5 gives the same order as moveItem(2, 5).
    EXPECT_EQ(rows(), order({0, 1, 3, 4, 2, 5}));
}

// The same gesture as in the drag test, on a list that holds no row contents it could move. The
// direct call to moveItem has to refuse as well.
TEST_F(DragListTest, AnOwnerDataListStartsNoDragAndKeepsItsRows) {
    makeList(plat::LVS_OWNERDATA);
    const plat::Point from = cell(2, 0);
    plat::headless::mouseDown(list.handle(), from);
    pump();
    plat::headless::mouseMove(list.handle(), {from.x, from.y + 2 * plat::ListView::kDragDistance});
    pump();
    EXPECT_FALSE(list.dragging());
    const plat::Point to = cell(5, 0);
    plat::headless::mouseMove(list.handle(), to);
    plat::headless::mouseUp(list.handle(), to);
    pump();
    EXPECT_EQ(list.count(), kRows);
    EXPECT_FALSE(list.moveItem(2, 5));
    EXPECT_EQ(list.count(), kRows);
}

// A click opens the first editor for the clicked column whose key mask fits;
// the edit's text goes into the cell and the parent hears of it.
TEST_F(DragListTest, AClickOpensTheMatchingEditorAndAnEditUpdatesTheCell) {
    makeList();
    QVCellEditorDef shiftOnly;
    shiftOnly.kind = 1;
    shiftOnly.column = 2;
    // A plain click on column 2 does not fit this mask, so the editor stays shut there.
    shiftOnly.keyMask = plat::MK_SHIFT;
    list.addEditor(shiftOnly);
    QVCellEditorDef edit;
    edit.kind = 1;
    edit.column = 1;
    list.addEditor(edit);
    struct Case {
        int item, subItem;
        bool opens;
    };
    const std::vector<Case> cases = {{1, 1, true}, {1, 2, false}, {1, 0, false}};
    for (const Case& c : cases) {
        plat::headless::click(list.handle(), cell(c.item, c.subItem));
        pump();
        const plat::HWND editor = plat::getDlgItem(list.handle(), QVListEditCtrl::kId);
        EXPECT_EQ(editor != 0, c.opens) << c.item << "," << c.subItem;
        // Return closes the editor before the next case, which looks for an editor under the same
        // id.
        if (editor) {
            plat::headless::typeText(editor, "new");
            plat::headless::key(editor, plat::VK_RETURN);
            pump();
        }
    }
    // The cell held "r1.1" before, so the typed text replaces the old one instead of being added
    // to it.
    EXPECT_EQ(list.itemText(1, 1), "new");
    EXPECT_EQ(owner.edited, (std::vector<std::pair<int, int>>{{1, 1}}));
    // Escape changes nothing and reports nothing.
    plat::headless::click(list.handle(), cell(3, 1));
    pump();
    const plat::HWND editor = plat::getDlgItem(list.handle(), QVListEditCtrl::kId);
    ASSERT_NE(editor, plat::HWND(0));
    plat::headless::typeText(editor, "x");
    plat::headless::key(editor, plat::VK_ESCAPE);
    pump();
    EXPECT_EQ(list.itemText(3, 1), "r3.1");
    // Still the one report from the edit ended with Return.
    EXPECT_EQ(owner.edited.size(), 1u);
}

TEST_F(DragListTest, LeftAndRightMoveTheCurrentCellWithinTheColumns) {
    makeList();
    plat::headless::click(list.handle(), cell(2, 0));
    pump();
    EXPECT_EQ(list.currentColumn(), 0);
    struct Step {
        uint32_t key;
        int column;
    };
    // The current column runs from -1 to 2: a further Right at 2 stays at 2, and Left goes from 0
    // to -1 and stops there.
    const std::vector<Step> steps = {
        {plat::VK_RIGHT, 1}, {plat::VK_RIGHT, 2}, {plat::VK_RIGHT, 2}, {plat::VK_LEFT, 1},
        {plat::VK_LEFT, 0},  {plat::VK_LEFT, -1}, {plat::VK_LEFT, -1},
    };
    for (const Step& s : steps) {
        plat::headless::key(list.handle(), s.key);
        pump();
        EXPECT_EQ(list.currentColumn(), s.column);
    }
    // The arrows never reach the list: the focused row stays.
    EXPECT_EQ(static_cast<int>(list.sendMessage(plat::LVM_GETNEXTITEM,
                                                static_cast<plat::WPARAM>(-1), plat::LVNI_FOCUSED)),
              2);
}

// Dragging past the bottom scrolls down a row, past the top back up; the
// drop lands on the row under the pointer then.
TEST_F(DragListTest, DraggingPastTheEdgesScrollsTheList) {
    makeList(0, 30);
    // The list can scroll only if its rows do not all fit on one page.
    ASSERT_LT(list.countPerPage(), 30);
    const plat::Point from = cell(0, 0);
    plat::headless::mouseDown(list.handle(), from);
    pump();
    plat::headless::mouseMove(list.handle(), {from.x, from.y + 2 * plat::ListView::kDragDistance});
    pump();
    ASSERT_TRUE(list.dragging());
    const plat::Rect area = list.itemArea();
    // Each of the two moves below the area scrolls one row, so the top row goes from 0 to 2; the
    // single move above it brings the top back to 1.
    plat::headless::mouseMove(list.handle(), {from.x, area.bottom + 5});
    pump();
    plat::headless::mouseMove(list.handle(), {from.x, area.bottom + 6});
    pump();
    EXPECT_EQ(list.topIndex(), 2);
    plat::headless::mouseMove(list.handle(), {from.x, area.top - 3});
    pump();
    EXPECT_EQ(list.topIndex(), 1);
    EXPECT_TRUE(list.dragging());
    // Taken after the scrolling, so this is where row 3 is now. r0 goes in before r3, which gives
    // r1, r2, r0, r3 and puts r0 at index 2.
    const plat::Point to = cell(3, 0);
    plat::headless::mouseMove(list.handle(), to);
    plat::headless::mouseUp(list.handle(), to);
    pump();
    EXPECT_FALSE(list.dragging());
    EXPECT_EQ(list.itemText(2, 0), "r0");
    EXPECT_EQ(list.itemText(3, 0), "r3");
}

// Moving the current cell onto a column past the right edge scrolls it to the
// left edge.
TEST_F(DragListTest, TheCurrentColumnIsScrolledIntoView) {
    makeList();
    // Shrinks the list to a width of 120 while its columns still need 210.
    plat::setWindowPos(list.handle(), 0, 10, 10, 120, 200, plat::SWP_NOZORDER);
    pump();
    plat::headless::click(list.handle(), cell(1, 0));
    pump();
    EXPECT_EQ(list.scrollX(), 0);
    plat::headless::key(list.handle(), plat::VK_RIGHT);
    pump();
    EXPECT_EQ(list.scrollX(), 70);  // 70..140 reaches past the right edge
    // Column 2 covers 140 to 210. Putting it at the left edge would take a scroll of 140, but with
    // 120 pixels visible the content ends at a scroll of 90.
    plat::headless::key(list.handle(), plat::VK_RIGHT);
    pump();
    EXPECT_EQ(list.currentColumn(), 2);
    plat::Rect r;
    // As far as the list scrolls: the column ends at the right edge.
    ASSERT_TRUE(list.subItemRect(1, 2, plat::LVIR_BOUNDS, r));
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, list.clientRect().right);
    EXPECT_GT(list.scrollX(), 70);
}

TEST_F(DragListTest, ColumnOrderFollowsTheHeadersOrder) {
    makeList();
    // Read by position: column 2 is shown first, then 0, then 1. columnOrder answers the reverse
    // question, the position of a given column, and gives -1 for a column that does not exist.
    int reorder[kColumns] = {2, 0, 1};
    list.sendMessage(plat::LVM_SETCOLUMNORDERARRAY, kColumns,
                     reinterpret_cast<plat::LPARAM>(reorder));
    EXPECT_EQ(list.columnOrder(2), 0);
    EXPECT_EQ(list.columnOrder(0), 1);
    EXPECT_EQ(list.columnOrder(1), 2);
    EXPECT_EQ(list.columnOrder(5), -1);
}

}  // namespace
