/*
 * Checks the three cell editors against a real list view on the headless backend. A small owner
 * window records the end-of-edit notifications, so a test opens an editor, types or moves the
 * focus, pumps the messages and compares the one report it expects. Other tests compare the
 * editors' rectangles with the list's own item rectangles. The last test puts the table in a
 * dialog to see that Enter and Escape do not reach its buttons.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/controls/QVListComboCtrl.h"
#include "engine/controls/QVListEditCtrl.h"
#include "engine/controls/QVListListCtrl.h"
#include "engine/tests/support/ListRows.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/Ui.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/ListView.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace {

// The list's owner: keeps the end-of-edit reports (none for a cancelled edit's text).
class Owner : public plat::Window {
public:
    // One finished edit. An empty optional means the notification carried a null text, which
    // differs from an edit that ended with an empty string.
    struct Report {
        int item, subItem;
        std::optional<std::string> text;
        uint32_t editorId;
    };
    std::vector<Report> reports;

protected:
    plat::LRESULT onMessage(plat::UINT msg, plat::WPARAM, plat::LPARAM lp, bool& handled) override {
        if (msg != plat::WM_NOTIFY) return 0;
        const auto* info = reinterpret_cast<const plat::NmLvDispInfo*>(lp);
        if (info->hdr.code != plat::LVN_ENDLABELEDITA) return 0;
        // The text is copied at once, because the notification's pointers need not outlive this
        // message.
        reports.push_back(
            {info->item.iItem, info->item.iSubItem,
             info->item.pszText ? std::optional<std::string>(info->item.pszText) : std::nullopt,
             static_cast<uint32_t>(info->hdr.idFrom)});
        handled = true;
        return 0;
    }
};

const char* const kChoices[] = {"Alpha", "Beta", "Ｇａｍｍａ"};

// Refuses index 3, which is what ends the editors' filling loops.
bool fill(int index, std::string& out, void*) {
    if (index < 0 || index >= 3) return false;
    out = kChoices[index];
    return true;
}

// Counts its calls through context, the refusing one included, so a full run over A to D counts
// five.
bool fillFour(int index, std::string& out, void* context) {
    ++*static_cast<int*>(context);
    if (index < 0 || index >= 4) return false;
    out = std::string(1, static_cast<char>('A' + index));
    return true;
}

// A report list (id 7) of three columns and two rows under parent.
bool createTable(plat::ListView& list, plat::HWND parent, const plat::Rect& rect) {
    plat::WindowParams lp;
    lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::LVS_REPORT;
    lp.rect = rect;
    lp.parent = parent;
    lp.id = 7;
    if (!list.create(lp)) return false;
    // These widths put column 1 at 60 to 140 and make 210 in all, wider than the 160 the fixture
    // gives the list, so it can scroll sideways.
    const int widths[] = {60, 80, 70};
    insertListColumns(list, widths, 3);
    insertListRows(list, 2, 3);
    return true;
}

class CellEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 400, 300};
        ASSERT_TRUE(owner.create(p));
        ASSERT_TRUE(createTable(list, owner.handle(), {10, 10, 160, 160}));
        pump();
    }
    // The list goes before its parent, and the backend last, once no window is left.
    void TearDown() override {
        list.destroyWindow();
        owner.destroyWindow();
        plat::Ui::shutdown();
    }
    void pump() {
        // More than one round, because handling a message can post another, as the list box does
        // with its close.
        for (int i = 0; i < 3; ++i) plat::Ui::pump();
    }
    plat::HWND editor(uint32_t id) const { return plat::getDlgItem(list.handle(), id); }

    Owner owner;
    plat::ListView list;
};

TEST_F(CellEditTest, TheEditBoxReportsWhatWasTypedAndEscapeChangesNothing) {
    struct Case {
        const char* name;
        const char* typed;
        uint32_t endKey;  // 0: the focus goes elsewhere
        std::optional<std::string> reported;
    };
    // Escape must report a null text whether or not something was typed; both other endings report
    // the text itself.
    const std::vector<Case> cases = {
        {"enter", "new", plat::VK_RETURN, "new"},
        {"focus leaves", "other", 0, "other"},
        {"escape after typing", "typed", plat::VK_ESCAPE, std::nullopt},
        {"escape untouched", "", plat::VK_ESCAPE, std::nullopt},
    };
    for (const Case& c : cases) {
        owner.reports.clear();
        QVListEditCtrl* edit = QVListEditCtrl::create(list.handle(), 1, 2, "");
        ASSERT_NE(edit, nullptr) << c.name;
        // The box deletes itself when the edit ends, so after the ending only this handle may be
        // used, not edit.
        const plat::HWND h = edit->handle();
        // The empty text passed to create makes the box start from the cell's own, which
        // insertListRows filled in for row 1, column 2.
        EXPECT_EQ(edit->initialText(), "r1.2") << c.name;
        EXPECT_EQ(plat::getFocus(), h) << c.name;
        // The untouched case sends no characters at all.
        if (*c.typed) plat::headless::typeText(h, c.typed);
        pump();
        if (c.endKey)
            plat::headless::key(h, c.endKey);
        else
            plat::setFocus(list.handle());
        pump();
        // Exactly one: ending by a key also moves the focus, and that must not report the edit
        // again.
        ASSERT_EQ(owner.reports.size(), 1u) << c.name;
        EXPECT_EQ(owner.reports[0].item, 1) << c.name;
        EXPECT_EQ(owner.reports[0].subItem, 2) << c.name;
        EXPECT_EQ(owner.reports[0].editorId, QVListEditCtrl::kId) << c.name;
        EXPECT_EQ(owner.reports[0].text, c.reported) << c.name;
        EXPECT_FALSE(plat::isWindow(h)) << c.name;
        EXPECT_EQ(plat::getFocus(), list.handle()) << c.name;
    }
}

TEST_F(CellEditTest, TheEditBoxCoversItsSubItem) {
    QVListEditCtrl* edit = QVListEditCtrl::create(list.handle(), 0, 1, "given");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "given");
    const plat::Rect r = plat::getWindowRect(edit->handle());
    plat::Rect bounds;
    // LVM_GETITEMRECT reads the wanted part of the item from the left field before it overwrites
    // the rectangle.
    bounds.left = plat::LVIR_BOUNDS;
    list.sendMessage(plat::LVM_GETITEMRECT, 0, reinterpret_cast<plat::LPARAM>(&bounds));
    // Column 1 starts after the 60 of column 0 and is 80 wide, so it spans 60 to 140 from the
    // row's left edge.
    EXPECT_EQ(r.left, bounds.left + 60);
    EXPECT_EQ(r.right, bounds.left + 140);
    EXPECT_EQ(r.top, bounds.top);
    EXPECT_EQ(r.bottom, bounds.bottom);
    EXPECT_EQ(edit->style(), QVListEditCtrl::kStyle);
}

TEST_F(CellEditTest, ASubItemPartlyLeftOfTheViewIsScrolledToTheLeftEdge) {
    list.sendMessage(plat::LVM_SCROLL, 40, 0);
    ASSERT_GT(list.scrollX(), 0);
    const int scrolled = list.scrollX();
    // Less than the width of column 0, so the cell is cut by the left edge but not wholly out of
    // view.
    ASSERT_LT(scrolled, 60);
    // Column 0 now starts left of the view.
    QVListEditCtrl* edit = QVListEditCtrl::create(list.handle(), 0, 0, "x");
    ASSERT_NE(edit, nullptr);
    // Opening the editor must scroll the list back, so that the box covers the whole cell from 0
    // to 60.
    EXPECT_EQ(list.scrollX(), 0);
    const plat::Rect r = plat::getWindowRect(edit->handle());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 60);
}

TEST_F(CellEditTest, TheComboStartsOnTheCellsChoiceOrOnNone) {
    struct Case {
        const char* initial;
        int selected;
        std::optional<std::string> reported;
    };
    // The first case differs from its choice in letter case, so it checks both the loose match and
    // that the choice's own spelling is reported.
    const std::vector<Case> cases = {
        {"beta", 1, "Beta"},
        {"Ｇａｍｍａ", 2, "Ｇａｍｍａ"},
        // Nothing matches: leaving must not store the first choice.
        {"Delta", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        owner.reports.clear();
        QVListComboCtrl* combo =
            QVListComboCtrl::create(list.handle(), 0, 1, c.initial, fill, nullptr);
        ASSERT_NE(combo, nullptr) << c.initial;
        const plat::HWND h = combo->handle();
        EXPECT_EQ(combo->sendMessage(plat::CB_GETCOUNT), 3) << c.initial;
        EXPECT_EQ(combo->curSel(), c.selected) << c.initial;
        pump();
        plat::setFocus(list.handle());
        pump();
        // Leaving without a match still ends the edit with one report; only its text is missing.
        ASSERT_EQ(owner.reports.size(), 1u) << c.initial;
        EXPECT_EQ(owner.reports[0].text, c.reported) << c.initial;
        EXPECT_EQ(owner.reports[0].editorId, QVListComboCtrl::kId) << c.initial;
        EXPECT_FALSE(plat::isWindow(h)) << c.initial;
    }

    // Without an initial text the cell's own picks the choice.
    std::string cell = "Delta";
    plat::LvItem sub;
    sub.iSubItem = 1;
    sub.pszText = cell.data();
    list.sendMessage(plat::LVM_SETITEMTEXTA, 0, reinterpret_cast<plat::LPARAM>(&sub));
    QVListComboCtrl* combo = QVListComboCtrl::create(list.handle(), 0, 1, "", fill, nullptr);
    ASSERT_NE(combo, nullptr);
    // The cell's "Delta" is none of the choices, so nothing is selected.
    EXPECT_EQ(combo->curSel(), -1);
    plat::setFocus(list.handle());
    pump();
    // sub still points into this string's buffer. The new text is shorter and fits there; a longer
    // one could move the buffer, and pszText would have to be set again.
    cell = "beta";
    list.sendMessage(plat::LVM_SETITEMTEXTA, 0, reinterpret_cast<plat::LPARAM>(&sub));
    combo = QVListComboCtrl::create(list.handle(), 0, 1, "", fill, nullptr);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->curSel(), 1);
    plat::setFocus(list.handle());
    pump();
}

TEST_F(CellEditTest, TheComboCoversItsCellAndReportsAChoiceMadeByKey) {
    QVListComboCtrl* combo = QVListComboCtrl::create(list.handle(), 1, 0, "Alpha", fill, nullptr);
    ASSERT_NE(combo, nullptr);
    plat::Rect bounds;
    bounds.left = plat::LVIR_BOUNDS;
    list.sendMessage(plat::LVM_GETITEMRECT, 1, reinterpret_cast<plat::LPARAM>(&bounds));
    const plat::Rect r = plat::getWindowRect(combo->handle());
    EXPECT_EQ(r.top, bounds.top);
    EXPECT_EQ(r.width(), 60);
    // With its list dropped it reaches six rows and a margin below its top.
    plat::Rect dropped;
    combo->sendMessage(plat::CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<plat::LPARAM>(&dropped));
    // With rows 16 high, for example, this makes 6 * 16 + 10 = 106.
    EXPECT_EQ(dropped.height(), 6 * bounds.height() + 10);
    // Choosing another choice by key reports it.
    plat::headless::key(combo->handle(), plat::VK_DOWN);
    pump();
    plat::setFocus(list.handle());
    pump();
    ASSERT_EQ(owner.reports.size(), 1u);
    EXPECT_EQ(owner.reports[0].text, std::optional<std::string>("Beta"));
}

TEST_F(CellEditTest, TheListBoxReportsTheChosenTextsJoinedOrNothing) {
    struct Case {
        std::vector<int> chosen;
        std::optional<std::string> reported;
    };
    // Indexes into A, B, C, D: 1 and 3 give "B;D", and a single choice gets no separator.
    const std::vector<Case> cases = {
        {{1, 3}, "B;D"},
        {{2}, "C"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        owner.reports.clear();
        // Starts again from zero for each case, since every new box asks for all the choices
        // afresh.
        int asked = 0;
        QVListListCtrl* box = QVListListCtrl::create(list.handle(), 0, 2, "old", fillFour, &asked);
        ASSERT_NE(box, nullptr);
        const plat::HWND h = box->handle();
        plat::Rect bounds;
        bounds.left = plat::LVIR_BOUNDS;
        list.sendMessage(plat::LVM_GETITEMRECT, 0, reinterpret_cast<plat::LPARAM>(&bounds));
        EXPECT_EQ(plat::getWindowRect(h).height(), 6 * bounds.height());
        // Asked until it said there was no more.
        EXPECT_EQ(asked, 5);
        EXPECT_EQ(box->sendMessage(plat::LB_GETCOUNT), 4);
        // Nothing starts chosen, so the last case leaves the box with an empty selection and must
        // report a null text.
        EXPECT_EQ(box->sendMessage(plat::LB_GETSELCOUNT), 0);
        // The first argument switches the selection on, the second is the row; rows chosen earlier
        // stay chosen.
        for (int i : c.chosen) box->sendMessage(plat::LB_SETSEL, 1, i);
        plat::setFocus(list.handle());
        pump();
        ASSERT_EQ(owner.reports.size(), 1u);
        EXPECT_EQ(owner.reports[0].text, c.reported);
        EXPECT_EQ(owner.reports[0].subItem, 2);
        EXPECT_FALSE(plat::isWindow(h));
    }
}

// A settings page: a dialog with a default button and a cancel button
// around the table.
class Page : public plat::Dialog {
public:
    int oks = 0;
    int cancels = 0;

protected:
    // Neither override calls the base class, so a key that did reach the dialog would be counted
    // without closing the page under the remaining cases.
    void onOK() override { ++oks; }
    void onCancel() override { ++cancels; }
};

// Enter and Escape in a cell editor end the edit, never the dialog the table
// sits in.
TEST(CellEditInDialog, EnterAndEscapeStayWithTheEditor) {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    // This test stands outside the fixture and so brings its own pump, set-up and shutdown.
    auto pump = [] {
        for (int i = 0; i < 3; ++i) plat::Ui::pump();
    };
    Page page;
    plat::DialogTemplate t;
    t.style = plat::WS_POPUP | plat::WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    plat::DialogItemTemplate ok;
    ok.className = "BUTTON";
    ok.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_DEFPUSHBUTTON;
    ok.id = plat::IDOK;
    ok.text = "OK";
    ok.x = 5;
    ok.y = 150;
    ok.cx = 40;
    ok.cy = 14;
    // Starts as a copy, so the size and the row are shared and only style, id and x change.
    plat::DialogItemTemplate cancel = ok;
    cancel.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP | plat::BS_PUSHBUTTON;
    cancel.id = plat::IDCANCEL;
    cancel.x = 60;
    t.items = {ok, cancel};
    // Modeless, so that create returns and the test can pump the messages itself.
    ASSERT_TRUE(page.createModeless(0, t, 0));
    plat::ListView list;
    ASSERT_TRUE(createTable(list, page.handle(), {10, 10, 200, 120}));
    pump();

    struct Case {
        const char* editor;
        uint32_t key;
        bool endsEdit;  // the edit box ends on either key; the list box only on leaving
    };
    const Case cases[] = {
        {"edit", plat::VK_RETURN, true},
        {"edit", plat::VK_ESCAPE, true},
        {"list", plat::VK_RETURN, false},
        {"list", plat::VK_ESCAPE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editor) + (c.key == plat::VK_RETURN ? " enter" : " escape"));
        plat::HWND h = 0;
        // Compared as strings, since comparing the bare pointers would not compare the characters.
        if (std::string(c.editor) == "edit") {
            QVListEditCtrl* edit = QVListEditCtrl::create(list.handle(), 0, 1, "");
            ASSERT_NE(edit, nullptr);
            h = edit->handle();
        } else {
            QVListListCtrl* box = QVListListCtrl::create(list.handle(), 0, 2, "", fill, nullptr);
            ASSERT_NE(box, nullptr);
            h = box->handle();
        }
        plat::headless::key(h, c.key);
        pump();
        EXPECT_EQ(page.oks, 0);
        EXPECT_EQ(page.cancels, 0);
        // After either key the edit box must be gone and the list box still open.
        EXPECT_EQ(plat::isWindow(h), !c.endsEdit);
        // A list box that outlived the key is ended the way it expects, by losing the focus,
        // before the next case opens an editor.
        if (plat::isWindow(h)) {
            plat::setFocus(list.handle());
            pump();
        }
        EXPECT_FALSE(plat::isWindow(h));
    }
    list.destroyWindow();
    page.destroyWindow();
    plat::Ui::shutdown();
}

}  // namespace
