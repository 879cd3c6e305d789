/*
 * Opens the grid's text box over a cell, types into it and ends the edit with a key or by moving
 * the focus, then looks at what reached the grid's parent. The fixture's control keeps the
 * delivered results, and its grid window keeps the timers that fired and the text of windows that
 * lost the focus to it. Closing and reporting run through the message loop, so the tests pump
 * before checking, and they move the clock by hand to reach the timer. Tests that loop over cases
 * clear the recorded lists first, since one fixture serves the whole loop.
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
#include "plugins/grid/QVGridEdit.h"
#include "plugins/grid/QVGridEditEnd.h"
#include "plugins/grid/tests/support/GridHost.h"

namespace {

using GridEditTest = GridHostTest;

TEST_F(GridEditTest, OpensOverTheCellWithTheGridsFontAndTheCaretAtTheEnd) {
    QVGridEdit* edit = QVGridEdit::create(grid.handle(), kCell, 4, 2, "セル value");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(editor(QVGridEdit::kId), edit->handle());
    EXPECT_EQ(plat::getParent(edit->handle()), grid.handle());
    EXPECT_EQ(edit->style(), QVGridEdit::kStyle);
    EXPECT_EQ(plat::getWindowRect(edit->handle()), kCell);
    EXPECT_EQ(edit->text(), "セル value");
    EXPECT_EQ(plat::fontFromHandle(static_cast<plat::HFONT>(edit->sendMessage(plat::WM_GETFONT))),
              grid.font);
    EXPECT_EQ(plat::getFocus(), edit->handle());
    uint32_t start = 0, end = 0;
    edit->sendMessage(plat::EM_GETSEL, reinterpret_cast<plat::WPARAM>(&start),
                      reinterpret_cast<plat::LPARAM>(&end));
    // Positions count bytes of the double-byte text: two for each of the two kana and six for "
    // value" make 10. Equal ends mean that nothing is selected.
    EXPECT_EQ(start, 10u);
    EXPECT_EQ(end, 10u);
    // Typing goes after the text rather than replacing it.
    plat::headless::typeText(edit->handle(), "!");
    pump();
    EXPECT_EQ(edit->text(), "セル value!");
}

TEST_F(GridEditTest, ReportsWhatWasTypedAndEscapeReportsNothing) {
    struct Case {
        const char* name;
        const char* typed;
        uint32_t endKey;  // 0: the focus goes elsewhere
        std::optional<std::string> reported;
    };
    // Typed text is added to "old", as the caret starts at its end. Enter reports even an
    // untouched text, while Escape reports nothing whether or not something was typed.
    const std::vector<Case> cases = {
        {"enter", "new", plat::VK_RETURN, "oldnew"},
        {"focus leaves", "ア", 0, "oldア"},
        {"enter untouched", "", plat::VK_RETURN, "old"},
        {"escape after typing", "typed", plat::VK_ESCAPE, std::nullopt},
        {"escape untouched", "", plat::VK_ESCAPE, std::nullopt},
    };
    for (const Case& c : cases) {
        control.results.clear();
        grid.focusFromText.clear();
        QVGridEdit* edit = QVGridEdit::create(grid.handle(), kCell, 7, 3, "old");
        ASSERT_NE(edit, nullptr) << c.name;
        const plat::HWND h = edit->handle();
        if (*c.typed) plat::headless::typeText(h, c.typed);
        pump();
        if (c.endKey)
            plat::headless::key(h, c.endKey);
        else
            plat::setFocus(control.handle());
        pump();
        EXPECT_FALSE(plat::isWindow(h)) << c.name;
        if (c.endKey) {
            EXPECT_EQ(plat::getFocus(), grid.handle()) << c.name;
            // Escape put the text back before the box let the focus go.
            ASSERT_EQ(grid.focusFromText.size(), 1u) << c.name;
            // After Escape the box held "oldtyped", yet the grid must see "old" as the focus
            // arrives. Restoring the text any later would let the typed one be read.
            EXPECT_EQ(grid.focusFromText[0], c.reported.value_or("old")) << c.name;
        }
        // Leaves before reported is read, which holds no value for the Escape cases.
        if (!c.reported) {
            EXPECT_TRUE(control.results.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(control.results.size(), 1u) << c.name;
        EXPECT_EQ(control.results[0].gridId, GridWindow::kId) << c.name;
        EXPECT_EQ(control.results[0].record.row, 7) << c.name;
        EXPECT_EQ(control.results[0].record.column, 3) << c.name;
        EXPECT_EQ(control.results[0].record.text, *c.reported) << c.name;
    }
}

TEST_F(GridEditTest, ReportsOnceWhenTheFocusComesBackAndLeavesAgain) {
    QVGridEdit* edit = QVGridEdit::create(grid.handle(), kCell, 1, 1, "x");
    ASSERT_NE(edit, nullptr);
    const plat::HWND h = edit->handle();
    // Both focus changes happen before the posted close is handled.
    plat::setFocus(grid.handle());
    plat::setFocus(h);
    plat::setFocus(grid.handle());
    pump();
    // The focus left twice while the box was still there. Reporting at each loss would give two
    // results for one edit.
    EXPECT_EQ(control.results.size(), 1u);
    EXPECT_FALSE(plat::isWindow(h));
}

// The grid keeps its editor open state until timer 2 fires half a second after
// the box closed, whether or not there was anything to report.
TEST_F(GridEditTest, ClosingStartsTheGridsTimer) {
    for (const uint32_t endKey : {plat::VK_RETURN, plat::VK_ESCAPE}) {
        grid.timers.clear();
        QVGridEdit* edit = QVGridEdit::create(grid.handle(), kCell, 0, 0, "x");
        ASSERT_NE(edit, nullptr);
        plat::headless::key(edit->handle(), endKey);
        pump();
        // Stopping one millisecond short and then adding it pins the delay exactly. The clock
        // moves by hand, so the test does not wait.
        advance(QVGridEditEnd::kTimerMs - 1);
        EXPECT_TRUE(grid.timers.empty()) << endKey;
        advance(1);
        EXPECT_EQ(grid.timers, std::vector<uintptr_t>{2}) << endKey;
    }
}

TEST_F(GridEditTest, ACellBeyondTheRecordsIsRefused) {
    struct Case {
        int row, column;
        bool opens;
    };
    // Both ends of a signed 16-bit number open a box, and one step beyond is refused. Cutting the
    // number down instead would hit another cell: 70000 would become 4464, and 32768 would become
    // -32768.
    const std::vector<Case> cases = {
        {32767, 32767, true}, {-32768, 0, true},  {32768, 0, false},
        {0, 32768, false},    {-32769, 0, false}, {0, 70000, false},
    };
    for (const Case& c : cases) {
        control.results.clear();
        QVGridEdit* edit = QVGridEdit::create(grid.handle(), kCell, c.row, c.column, "v");
        EXPECT_EQ(edit != nullptr, c.opens) << c.row << "," << c.column;
        if (!edit) {
            EXPECT_EQ(editor(QVGridEdit::kId), 0u) << c.row << "," << c.column;
            continue;
        }
        plat::headless::key(edit->handle(), plat::VK_RETURN);
        pump();
        ASSERT_EQ(control.results.size(), 1u);
        // The accepted limits have to come back unchanged, sign included.
        EXPECT_EQ(control.results[0].record.row, c.row);
        EXPECT_EQ(control.results[0].record.column, c.column);
    }
}

TEST_F(GridEditTest, NoGridNoBox) {
    EXPECT_EQ(QVGridEdit::create(0, kCell, 0, 0, "v"), nullptr);
}

// A grid window without a parent: the result cannot be delivered, and the
// record must not outlive the failed report (the leak check sees it).
TEST_F(GridEditTest, AResultNobodyCanTakeIsDropped) {
    // This grid has no parent window, unlike the fixture's own, so there is nobody to send the
    // result to.
    GridWindow lone;
    plat::WindowParams p;
    p.style = plat::WS_POPUP | plat::WS_VISIBLE;
    p.rect = {0, 0, 200, 100};
    ASSERT_TRUE(lone.create(p));
    QVGridEdit* edit = QVGridEdit::create(lone.handle(), kCell, 0, 0, "v");
    ASSERT_NE(edit, nullptr);
    const plat::HWND h = edit->handle();
    plat::headless::typeText(h, "w");
    plat::headless::key(h, plat::VK_RETURN);
    pump();
    EXPECT_FALSE(plat::isWindow(h));
    advance(QVGridEditEnd::kTimerMs);
    // The failed report must not stop the rest of the closing: the box goes and the timer still
    // fires.
    EXPECT_EQ(lone.timers, std::vector<uintptr_t>{2});
    EXPECT_TRUE(control.results.empty());
    // TearDown knows the fixture's windows but not this one, so it is destroyed here, before the
    // platform is shut down.
    lone.destroyWindow();
}

}  // namespace
