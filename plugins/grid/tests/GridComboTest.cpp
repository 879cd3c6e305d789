/*
 * Opens the grid's combo box editor over a cell in a headless window and follows it from creation
 * to the report it makes when the focus leaves. Creating a box asks the grid's parent for the
 * column's choices; the fixture's control answers from its choices map, records the request, and
 * later records the edit result. The tests move the focus to end an edit and then run the message
 * loop before they look, because the outcome arrives through messages. The boxes that open do so
 * in column 5, the column that has choices.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/FontHandle.h"
#include "plugins/grid/QVGridCombo.h"
#include "plugins/grid/QVGridEditEnd.h"
#include "plugins/grid/QVGridEditSet.h"
#include "plugins/grid/tests/support/GridHost.h"

namespace {

// Boxes are handed the address of set, which stays valid for as long as they live: TearDown
// destroys the grid window, and its child boxes with it, before the fixture's members go.
class GridComboTest : public GridHostTest {
protected:
    void SetUp() override {
        GridHostTest::SetUp();
        set.editType = QVGridEditSet::kComboBox;
        set.dataPath = "choices/item";
        // "ア" is 83 41 and "ヂ" 83 61: they differ only in a trail byte that
        // looks like a letter's case.
        control.choices[5] = {"ヂ", "beta", "ア", "BETA", "Ｇａｍｍａ", "Gamma"};
    }
    // CB_GETLBTEXT is given no buffer size, so a choice has to fit in 63 bytes and a terminator.
    // Longer test data needs a larger buffer.
    std::string choice(QVGridCombo* combo, int index) {
        char buffer[64] = {};
        combo->sendMessage(plat::CB_GETLBTEXT, static_cast<plat::WPARAM>(index),
                           reinterpret_cast<plat::LPARAM>(buffer));
        return buffer;
    }

    QVGridEditSet set;
};

TEST_F(GridComboTest, AsksTheGridsParentForTheColumnsChoicesInOrder) {
    QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 300, 5, "x", &set);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(control.requests.size(), 1u);
    EXPECT_EQ(control.requests[0].editSet, &set);
    EXPECT_EQ(control.requests[0].row, 300);
    EXPECT_EQ(control.requests[0].column, 5);
    // The column is the low word and the row the high word: 300 * 65536 + 5 = 19660805. Row 300
    // does not fit in a byte, so a narrower packing would show.
    EXPECT_EQ(control.requests[0].wParam, static_cast<plat::WPARAM>(5 | 300 << 16));
    const std::vector<std::string>& expected = control.choices[5];
    // Asserted before the loop so that it asks for existing indices. "beta" and "BETA" must both
    // survive in the given order, neither sorted nor merged.
    ASSERT_EQ(combo->sendMessage(plat::CB_GETCOUNT), static_cast<plat::LRESULT>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(choice(combo, static_cast<int>(i)), expected[i]) << i;
    EXPECT_EQ(combo->editSet(), &set);
    EXPECT_EQ(combo->style(), QVGridCombo::kStyle);
    EXPECT_EQ(editor(QVGridCombo::kId), combo->handle());
    EXPECT_EQ(plat::fontFromHandle(static_cast<plat::HFONT>(combo->sendMessage(plat::WM_GETFONT))),
              grid.font);
    EXPECT_EQ(plat::getFocus(), combo->handle());
}

TEST_F(GridComboTest, StartsOnTheLastChoiceEqualToTheCellWithoutRegardToCase) {
    struct Case {
        const char* initial;
        int selected;
    };
    // "Beta" equals index 1 and index 3, and the later one wins. If case were folded byte by byte,
    // 61 would equal 41 and "ヂ" would land on 2 instead of 0. Full-width and plain letters stay
    // different: "Ｇａｍｍａ" is 4 while "gamma" is 5. Without a match, the empty text included,
    // nothing is selected.
    const std::vector<Case> cases = {
        {"Beta", 3}, {"ア", 2}, {"ヂ", 0}, {"Ｇａｍｍａ", 4}, {"gamma", 5}, {"delta", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 0, 5, c.initial, &set);
        ASSERT_NE(combo, nullptr) << c.initial;
        EXPECT_EQ(combo->curSel(), c.selected) << c.initial;
        // The handle is copied first because combo is not used again once its window is destroyed.
        const plat::HWND h = combo->handle();
        combo->destroyWindow();
        EXPECT_FALSE(plat::isWindow(h));
        pump();
    }
}

TEST_F(GridComboTest, LeavingReportsTheSelectedChoiceOrNothing) {
    struct Case {
        const char* initial;
        uint32_t key;  // pressed before leaving; 0 none
        std::optional<std::string> reported;
    };
    // The report has the choice's spelling, not the cell's: "beta" starts on index 3, so "BETA"
    // comes back, and one step down reaches index 4. "ヂ" is index 0 and steps to 1.
    const std::vector<Case> cases = {
        {"beta", 0, "BETA"},
        {"beta", plat::VK_DOWN, "Ｇａｍｍａ"},
        {"ヂ", plat::VK_DOWN, "beta"},
        // Nothing matches: leaving must not empty the cell.
        {"delta", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        control.results.clear();
        grid.timers.clear();
        QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 9, 5, c.initial, &set);
        ASSERT_NE(combo, nullptr) << c.initial;
        const plat::HWND h = combo->handle();
        if (c.key) plat::headless::key(h, c.key);
        pump();
        // Moving the selection reports nothing by itself; the result waits for the focus to leave.
        EXPECT_TRUE(control.results.empty()) << c.initial;
        plat::setFocus(grid.handle());
        pump();
        EXPECT_FALSE(plat::isWindow(h)) << c.initial;
        // The grid's editor-open state ends either way.
        advance(QVGridEditEnd::kTimerMs);
        EXPECT_EQ(grid.timers, std::vector<uintptr_t>{2}) << c.initial;
        if (!c.reported) {
            EXPECT_TRUE(control.results.empty()) << c.initial;
            continue;
        }
        ASSERT_EQ(control.results.size(), 1u) << c.initial;
        EXPECT_EQ(control.results[0].gridId, GridWindow::kId);
        EXPECT_EQ(control.results[0].record.row, 9);
        EXPECT_EQ(control.results[0].record.column, 5);
        EXPECT_EQ(control.results[0].record.text, *c.reported) << c.initial;
    }
}

TEST_F(GridComboTest, CoversTheCellAndDropsToSixCellsAndAMargin) {
    QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 0, 5, "beta", &set);
    ASSERT_NE(combo, nullptr);
    const plat::Rect r = plat::getWindowRect(combo->handle());
    EXPECT_EQ(r.left, kCell.left);
    EXPECT_EQ(r.top, kCell.top);
    EXPECT_EQ(r.width(), kCell.width());
    plat::Rect dropped;
    combo->sendMessage(plat::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<plat::LPARAM>(&dropped));
    // Six cell heights plus 10 pixels: a cell 20 high would give 130.
    EXPECT_EQ(dropped.height(), 6 * kCell.height() + 10);
    // Dropping the list keeps the box open and its choice unreported.
    combo->showDropDown(true);
    pump();
    EXPECT_TRUE(combo->isDropped());
    EXPECT_TRUE(plat::isWindow(combo->handle()));
    EXPECT_TRUE(control.results.empty());
}

// The dropped list is a part of the box: choosing in it with the mouse closes
// the list and keeps the box, and leaving afterwards reports that choice.
TEST_F(GridComboTest, AChoiceClickedInTheDroppedListIsReportedOnLeaving) {
    // "delta" matches no choice, so the box starts with nothing selected and the "beta" reported
    // at the end can come only from the click.
    QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 2, 5, "delta", &set);
    ASSERT_NE(combo, nullptr);
    const plat::HWND h = combo->handle();
    plat::headless::click(h, {5, combo->fieldHeight() / 2});
    pump();
    ASSERT_TRUE(combo->isDropped());
    plat::Rect item;
    ASSERT_NE(plat::sendMessage(combo->listWindow(), plat::LB_GETITEMRECT, 1,
                                reinterpret_cast<plat::LPARAM>(&item)),
              plat::LB_ERR);
    plat::headless::click(combo->listWindow(),
                          {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    pump();
    EXPECT_FALSE(combo->isDropped());
    EXPECT_EQ(combo->curSel(), 1);
    EXPECT_TRUE(plat::isWindow(h));
    // The focus has to stay on the box during the click in the list, since losing it would close
    // the box and report early.
    EXPECT_EQ(plat::getFocus(), h);
    EXPECT_TRUE(control.results.empty());
    plat::setFocus(grid.handle());
    pump();
    EXPECT_FALSE(plat::isWindow(h));
    ASSERT_EQ(control.results.size(), 1u);
    EXPECT_EQ(control.results[0].record.text, "beta");
}

TEST_F(GridComboTest, ACellBeyondTheRecordsIsRefusedUnasked) {
    // One past each end of a signed 16-bit number, once as the row and once as the column.
    for (const auto& [row, column] : {std::pair{32768, 5}, {5, -32769}}) {
        EXPECT_EQ(QVGridCombo::create(grid.handle(), kCell, row, column, "beta", &set), nullptr);
        EXPECT_EQ(editor(QVGridCombo::kId), 0u);
    }
    EXPECT_TRUE(control.requests.empty());
    // The last cell the records hold is packed into the request's wParam whole.
    QVGridCombo* combo = QVGridCombo::create(grid.handle(), kCell, 32767, 5, "beta", &set);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(control.requests.size(), 1u);
    // 32767 * 65536 + 5 = 2147418117: the largest row leaves the column in the low word untouched.
    EXPECT_EQ(control.requests[0].wParam, static_cast<plat::WPARAM>(5u | 32767u << 16));
    EXPECT_EQ(QVGridCombo::create(0, kCell, 0, 5, "beta", &set), nullptr);
}

}  // namespace
