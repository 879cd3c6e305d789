// The script dialog over a template served from a resource source, under the
// headless window layer: variables shown in the controls, edited by input and
// control messages, written back on OK and left alone on Cancel.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/controls/QVScriptDialog.h"
#include "engine/tests/support/TestWindows.h"
#include "engine/tests/support/VarScript.h"
#include "engine/tests/support/VarTrace.h"
#include "engine/vars/QVVarParamValue.h"
#include "engine/vars/QVVarTable.h"
#include "foundation/QVParamSet.h"
#include "platform/backend/headless/Headless.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/Control.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"

namespace {

using plat::HWND;

// This is -1 as a 16-bit id, commonly given to static texts that nobody needs to address. The
// dialog passes over such a control when it hands out values.
constexpr uint32_t kStaticId = 65535;
const char* const kDialogName = "VARDLG";

// Fills in what the tests have in common. The y given for a bound control does not matter, because
// form() assigns a new one.
plat::DialogItemTemplate item(const char* cls, uint32_t style, uint32_t id, const char* text,
                              int16_t y) {
    plat::DialogItemTemplate i;
    i.className = cls;
    i.style = plat::WS_CHILD | plat::WS_VISIBLE | style;
    i.id = id;
    i.text = text;
    i.x = 5;
    i.y = y;
    i.cx = 120;
    // List and combo boxes need room for their entries, and for a combo box the height includes
    // the part that drops down.
    i.cy = std::string(cls) == "LISTBOX" || std::string(cls) == "COMBOBOX" ? 60 : 12;
    return i;
}

// OK and Cancel first: they come before every bound control and must take no value.
plat::DialogTemplate form(std::vector<plat::DialogItemTemplate> controls) {
    plat::DialogTemplate t;
    t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_VISIBLE | plat::DS_SETFONT |
              plat::DS_MODALFRAME;
    t.cx = 200;
    t.cy = 300;
    t.title = "Vars";
    t.pointSize = 9;
    t.face = "ＭＳ ゴシック";
    // run() removes exactly these two from the front of the child list, so they have to stay the
    // first two items.
    t.items.push_back(item("BUTTON", plat::BS_DEFPUSHBUTTON, plat::IDOK, "OK", 2));
    t.items.push_back(item("BUTTON", plat::BS_PUSHBUTTON, plat::IDCANCEL, "Cancel", 16));
    int16_t y = 30;
    // Stacks the controls from y = 30 with a gap of 2: a control 12 high puts the next one at 44,
    // a list box 60 high puts it at 92. The height is read before the item is moved away.
    for (plat::DialogItemTemplate& c : controls) {
        c.y = y;
        y = static_cast<int16_t>(y + c.cy + 2);
        t.items.push_back(std::move(c));
    }
    return t;
}

std::string textOf(HWND control) {
    return plat::getWindowText(control);
}

// Combo boxes and list boxes answer different messages for the same question, so the flag has to
// match the control's class.
std::vector<std::string> entries(HWND control, bool combo) {
    std::vector<std::string> out;
    const plat::LRESULT count =
        plat::sendMessage(control, combo ? plat::CB_GETCOUNT : plat::LB_GETCOUNT);
    // The index is signed, so an error result of -1 gives no entries instead of a huge loop.
    for (intptr_t i = 0; i < count; ++i) {
        // The message takes no buffer size, so an entry in these tests has to be shorter than 256
        // characters.
        char buffer[256] = {};
        plat::sendMessage(control, combo ? plat::CB_GETLBTEXT : plat::LB_GETTEXT,
                          static_cast<plat::WPARAM>(i), reinterpret_cast<plat::LPARAM>(buffer));
        out.emplace_back(buffer);
    }
    return out;
}

std::string selected(HWND control, bool combo) {
    const plat::LRESULT at =
        plat::sendMessage(control, combo ? plat::CB_GETCURSEL : plat::LB_GETCURSEL);
    const std::vector<std::string> all = entries(control, combo);
    return at >= 0 && static_cast<size_t>(at) < all.size() ? all[static_cast<size_t>(at)]
                                                           : "<none>";
}

// A test defines variables with runVar, builds the value set with bind and opens the dialog with
// run, whose step plays the user. The variables are read after run has returned, since only then
// has the dialog stored them or left them alone.
class ScriptDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(owner.create(p));
        vars = std::make_unique<QVVarTable>(nullptr, nullptr);
        // The result variable starts at 0 and OK sets it to 1, so a dialog that ended without OK
        // can be recognised by it.
        ASSERT_TRUE(runVar(*vars, "Def", "$r", "0"));
    }
    void TearDown() override {
        // The hooks are global and hold references to locals of a test or of run, so they are
        // removed before the objects go. The set is dropped before the table its values were made
        // from.
        plat::ModalLoop::setIdleHook(nullptr);
        plat::ModalLoop::setAnswerHook(nullptr);
        set.reset();
        vars.reset();
        owner.destroyWindow();
        plat::Ui::shutdown();
    }

    // The set a control statement builds: the result variable, then the bound names.
    void bind(const std::vector<std::string>& names) {
        set = std::make_unique<QVParamSet>();
        set->append(makeParamValue(*vars, "$r"));
        for (const std::string& n : names) set->append(makeParamValue(*vars, n));
    }

    // Runs the template over the set; step sees the open dialog's bound
    // controls (everything after OK and Cancel, in template order) and ends it.
    int32_t run(const plat::DialogTemplate& t,
                std::function<void(HWND dialog, const std::vector<HWND>& controls)> step) {
        // The template goes through its serialized form, so the reading of the resource is tested
        // along with the dialog.
        resources.dialogs[kDialogName] = t.serialize();
        bool done = false;
        // The loop may call the hook again while the dialog is open, and the flag lets the step
        // run once only. It is set before the step, so a nested call cannot start the step a
        // second time.
        plat::ModalLoop::setIdleHook([&](HWND dialog) {
            if (done) return;
            done = true;
            std::vector<HWND> children = plat::getChildren(dialog);
            children.erase(children.begin(), children.begin() + 2);
            step(dialog, children);
        });
        // Returns when the dialog has ended, so the locals captured by the hook live long enough.
        // A step that does not end the dialog would leave this call waiting.
        return QVScriptDialog::runFromResource(owner.handle(), resources, kDialogName, vars.get(),
                                               set.get());
    }

    // A missing variable gives a text of its own, so it is not confused with an empty value.
    std::string value(const std::string& name) const {
        const QVVarEntry* e = vars->find(name);
        return e ? e->valueText() : "undefined";
    }

    // The click is only queued here: the button acts on it after the step has returned to the
    // loop.
    static void press(HWND dialog, uint32_t id) {
        plat::headless::click(plat::getDlgItem(dialog, id), {3, 3});
    }

    // First member, so it is there before SetUp defines variables and is destroyed after the
    // others. It is not renewed when a test calls TearDown and SetUp itself.
    TraceCapture trace;
    std::unique_ptr<QVVarTable> vars;
    plat::Window owner;
    DialogLibrary resources;
    std::unique_ptr<QVParamSet> set;
};

TEST_F(ScriptDialog, OpensWithTheVariablesInTheBoundControlsInWindowOrder) {
    ASSERT_TRUE(runVar(*vars, "Def", "$n", "42"));
    ASSERT_TRUE(runVar(*vars, "Def", "$t", "hello"));
    ASSERT_TRUE(runVar(*vars, "List", "$l", "b;a;b;c"));
    ASSERT_TRUE(runVar(*vars, "List", "$m", "q;x;y;z"));
    // Values go to controls in this order, not in the order of definition, and a variable may be
    // bound twice, as $t is here.
    bind({"$n", "$t", "$l", "$m", "$t"});
    // Counting from 0, the five values land in controls 1, 2, 3, 4 and 6. Controls 0 and 5 are
    // passed over for their id, and 7 comes after the last value.
    const plat::DialogTemplate t = form({
        // The usual static id takes no value, even ahead of the bound controls.
        item("STATIC", plat::SS_LEFT, kStaticId, "Label", 0),
        item("EDIT", plat::ES_AUTOHSCROLL, 100, "", 0),
        // A static text with an id of its own does take one.
        item("STATIC", plat::SS_LEFT, 101, "caption", 0),
        item("COMBOBOX", plat::CBS_DROPDOWNLIST, 102, "", 0),
        item("LISTBOX", 0, 103, "", 0),
        item("STATIC", plat::SS_LEFT, kStaticId, "Second label", 0),
        item("EDIT", plat::ES_AUTOHSCROLL, 104, "", 0),
        // More controls than values: binding stops, this one keeps its text.
        item("EDIT", plat::ES_AUTOHSCROLL, 105, "unbound", 0),
    });
    const int32_t r = run(t, [&](HWND dialog, const std::vector<HWND>& c) {
        EXPECT_EQ(textOf(c[0]), "Label");
        EXPECT_EQ(textOf(c[1]), "42");
        EXPECT_EQ(textOf(c[2]), "hello");
        // In the list "b;a;b;c" item 0 is the current choice and the rest are the entries offered,
        // so the box shows a, b, c with b selected.
        EXPECT_EQ(entries(c[3], true), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(selected(c[3], true), "b");
        // No choice equals item 0: the first entry is selected.
        EXPECT_EQ(entries(c[4], false), (std::vector<std::string>{"x", "y", "z"}));
        EXPECT_EQ(selected(c[4], false), "x");
        EXPECT_EQ(textOf(c[5]), "Second label");
        EXPECT_EQ(textOf(c[6]), "hello");
        EXPECT_EQ(textOf(c[7]), "unbound");
        press(dialog, plat::IDCANCEL);
    });
    EXPECT_EQ(r, plat::IDCANCEL);
}

TEST_F(ScriptDialog, OkWritesTheEditedControlsBackAndSetsTheResult) {
    ASSERT_TRUE(runVar(*vars, "Def", "$n", "42"));
    ASSERT_TRUE(runVar(*vars, "Def", "$t", "old"));
    // Starts as neither 0 nor 1, so the "1" at the end can only come from the check box.
    ASSERT_TRUE(runVar(*vars, "Def", "$check", "none"));
    ASSERT_TRUE(runVar(*vars, "List", "$l", "b;a;b;c"));
    ASSERT_TRUE(runVar(*vars, "List", "$m", "x;x;y;z"));
    bind({"$n", "$t", "$l", "$check", "$m"});
    const plat::DialogTemplate t = form({
        item("EDIT", plat::ES_AUTOHSCROLL | plat::WS_TABSTOP, 100, "", 0),
        item("EDIT", plat::ES_AUTOHSCROLL | plat::WS_TABSTOP, 101, "", 0),
        item("COMBOBOX", plat::CBS_DROPDOWNLIST, 102, "", 0),
        item("BUTTON", plat::BS_AUTOCHECKBOX, 103, "Tick", 0),
        item("LISTBOX", plat::LBS_NOTIFY, 104, "", 0),
    });
    const int32_t r = run(t, [&](HWND dialog, const std::vector<HWND>& c) {
        plat::setFocus(c[0]);
        // Selects the whole text, so the typed 7 replaces 42 instead of joining it.
        plat::sendMessage(c[0], plat::EM_SETSEL, 0, -1);
        plat::headless::typeText(c[0], "7");
        // Input is queued: typing reaches the edit that has the focus when it
        // is delivered, so only one edit is typed into.
        plat::setWindowText(c[1], "new text");
        // Index 2 of a, b, c is c. Storing it changes item 0 alone, so "b;a;b;c" becomes
        // "c;a;b;c".
        plat::sendMessage(c[2], plat::CB_SETCURSEL, 2, 0);
        // An automatic check box toggles itself on a click, so this leaves it checked.
        plat::headless::click(c[3], {3, 3});
        plat::sendMessage(c[4], plat::LB_SETCURSEL, 2, 0);
        press(dialog, plat::IDOK);
    });
    EXPECT_EQ(r, plat::IDOK);
    EXPECT_EQ(value("$r"), "1");
    EXPECT_EQ(value("$n"), "7");
    EXPECT_EQ(value("$t"), "new text");
    EXPECT_EQ(value("$check"), "1");
    EXPECT_EQ(itemsOf(*vars, "$l"), (std::vector<std::string>{"c", "a", "b", "c"}));
    EXPECT_EQ(itemsOf(*vars, "$m"), (std::vector<std::string>{"z", "x", "y", "z"}));
}

TEST_F(ScriptDialog, CancelAndClosingLeaveEveryVariableAlone) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "cancel");
        // Gives each pass a new table and owner window. The calls stay paired with the ones the
        // test framework makes before and after the test.
        TearDown();
        SetUp();
        ASSERT_TRUE(runVar(*vars, "Def", "$n", "42"));
        ASSERT_TRUE(runVar(*vars, "List", "$l", "b;a;b;c"));
        bind({"$n", "$l"});
        const plat::DialogTemplate t = form({
            item("EDIT", plat::ES_AUTOHSCROLL, 100, "", 0),
            item("COMBOBOX", plat::CBS_DROPDOWNLIST, 101, "", 0),
        });
        const int32_t r = run(t, [&](HWND dialog, const std::vector<HWND>& c) {
            // Both controls are changed first; otherwise values written back by mistake would
            // equal the old ones and go unnoticed.
            plat::setWindowText(c[0], "99");
            plat::sendMessage(c[1], plat::CB_SETCURSEL, 2, 0);
            // Closing the window has to end the dialog with the same result as the Cancel button.
            if (close)
                plat::headless::requestClose(dialog);
            else
                press(dialog, plat::IDCANCEL);
        });
        EXPECT_EQ(r, plat::IDCANCEL);
        EXPECT_EQ(value("$r"), "0");
        EXPECT_EQ(value("$n"), "42");
        EXPECT_EQ(itemsOf(*vars, "$l"), (std::vector<std::string>{"b", "a", "b", "c"}));
    }
}

TEST_F(ScriptDialog, ANumberVariableRefusesTextThatIsNoNumber) {
    ASSERT_TRUE(runVar(*vars, "Def", "$n", "42"));
    bind({"$n"});
    const int32_t r = run(form({item("EDIT", plat::ES_AUTOHSCROLL, 100, "", 0)}),
                          [&](HWND dialog, const std::vector<HWND>& c) {
                              EXPECT_EQ(textOf(c[0]), "42");
                              plat::setWindowText(c[0], "12a");
                              press(dialog, plat::IDOK);
                          });
    EXPECT_EQ(r, plat::IDOK);
    // The refused text costs only this one value: the variable keeps 42, the dialog still ends
    // with OK and the result is still 1. The trace is what tells of the refusal.
    EXPECT_EQ(value("$n"), "42");
    EXPECT_EQ(value("$r"), "1");
    EXPECT_TRUE(trace.contains("invalid type set. str=12a"));
}

TEST_F(ScriptDialog, ButtonsGiveTheirCheckStateOnlyWhenTheirStyleHasTheCheckBit) {
    struct Case {
        uint32_t style;
        uint32_t check;
        const char* expected;
    };
    // With the standard style values the check bit is 2. Check box (2), automatic check box (3)
    // and automatic three-state (6) contain it and store their state; push button (0), three-state
    // (5) and automatic radio button (9) do not, and store their caption.
    const std::vector<Case> cases = {
        {plat::BS_CHECKBOX, plat::BST_CHECKED, "1"},
        {plat::BS_AUTOCHECKBOX, plat::BST_UNCHECKED, "0"},
        {plat::BS_AUTO3STATE, plat::BST_INDETERMINATE, "2"},
        {plat::BS_PUSHBUTTON, plat::BST_CHECKED, "Caption"},
        {plat::BS_AUTORADIOBUTTON, plat::BST_CHECKED, "Caption"},
        {plat::BS_3STATE, plat::BST_CHECKED, "Caption"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Reset each time, so that no case can pass on the one before it.
        runVar(*vars, "Def", "$b", "none");
        // From the second case on the variable already exists, so the definition above is not
        // relied on; this call puts "none" in place.
        ASSERT_TRUE(vars->setString("$b", "none"));
        // An empty text keeps the template's caption.
        set = std::make_unique<QVParamSet>();
        set->append(makeParamValue(*vars, "$r"));
        // Built by hand, because the value made from the variable would carry "none" and not an
        // empty text.
        set->append(std::make_unique<QVParamString>("$b", ""));
        const int32_t r = run(form({item("BUTTON", c.style, 100, "Caption", 0)}),
                              [&](HWND dialog, const std::vector<HWND>& controls) {
                                  EXPECT_EQ(textOf(controls[0]), "Caption");
                                  // Sets the state directly, without a click, so buttons that do
                                  // not check themselves are covered too.
                                  plat::sendMessage(controls[0], plat::BM_SETCHECK, c.check, 0);
                                  press(dialog, plat::IDOK);
                              });
        EXPECT_EQ(r, plat::IDOK);
        EXPECT_EQ(value("$b"), c.expected);
    }
}

TEST_F(ScriptDialog, ListChoicesFollowTheControlStyle) {
    struct Case {
        const char* name;
        const char* cls;
        uint32_t style;
        const char* items;
        // The items after item 0, in the order in which the box shows them.
        std::vector<std::string> offered;
        const char* shownSelection;  // "<none>" when nothing is selected
        const char* shownText;
        const char* storedChoice;  // item 0 after OK
    };
    // In "sorted" the entries arrive as c, b, a, so the matching "a" moves from the last place to
    // the first; the selection has to follow the text and not the original position. In "nomatch"
    // the item "q" is not among the entries, so the first entry is selected and is then stored.
    const std::vector<Case> cases = {
        // Item 0 matches without regard to case; OK stores the entry's own text.
        {"case", "COMBOBOX", plat::CBS_DROPDOWNLIST, "B;a;b;c", {"a", "b", "c"}, "b", "b", "b"},
        // A sorted box still selects the matching entry.
        {"sorted",
         "COMBOBOX",
         plat::CBS_DROPDOWNLIST | plat::CBS_SORT,
         "a;c;b;a",
         {"a", "b", "c"},
         "a",
         "a",
         "a"},
        {"nomatch", "COMBOBOX", plat::CBS_DROPDOWN, "q;x;y", {"x", "y"}, "x", "x", "x"},
        // Without the type bits the box shows item 0 as its text and gives that text back.
        {"nobits", "COMBOBOX", 0, "B;a;b", {"a", "b"}, "<none>", "B", "B"},
        {"listcase", "LISTBOX", 0, "Y;x;y", {"x", "y"}, "y", "", "y"},
        // An empty list offers nothing and stores the empty text.
        {"emptylist", "LISTBOX", 0, "only", {}, "<none>", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's list, so that the definition below starts from nothing.
        vars->undefine("$l");
        ASSERT_TRUE(runVar(*vars, "List", "$l", c.items));
        bind({"$l"});
        const bool combo = std::string(c.cls) == "COMBOBOX";
        const int32_t r = run(form({item(c.cls, c.style, 100, "", 0)}),
                              [&](HWND dialog, const std::vector<HWND>& controls) {
                                  EXPECT_EQ(entries(controls[0], combo), c.offered);
                                  EXPECT_EQ(selected(controls[0], combo), c.shownSelection);
                                  // A list box has no text line to compare, so its shownText stays
                                  // unused.
                                  if (combo) {
                                      EXPECT_EQ(textOf(controls[0]), c.shownText);
                                  }
                                  press(dialog, plat::IDOK);
                              });
        EXPECT_EQ(r, plat::IDOK);
        // Stops before the index below would read from an empty list.
        ASSERT_FALSE(itemsOf(*vars, "$l").empty());
        EXPECT_EQ(itemsOf(*vars, "$l")[0], c.storedChoice);
    }
}

// What the player typed into an editable combo box is what OK stores, even
// when it is none of the choices; a drop-down list gives its chosen entry.
TEST_F(ScriptDialog, AnEditableComboStoresTheTypedText) {
    struct Case {
        uint32_t style;
        const char* stored;
    };
    for (const Case& c : {Case{plat::CBS_DROPDOWN, "typed"}, Case{plat::CBS_SIMPLE, "typed"},
                          Case{plat::CBS_DROPDOWNLIST, "x"}}) {
        SCOPED_TRACE(c.style);
        vars->undefine("$l");
        ASSERT_TRUE(runVar(*vars, "List", "$l", "x;x;y"));
        bind({"$l"});
        run(form({item("COMBOBOX", c.style, 100, "", 0)}),
            [&](HWND dialog, const std::vector<HWND>& controls) {
                // A drop-down list has no edit child, so nothing is typed into it and the choice
                // "x" stands.
                if (HWND edit = plat::getDlgItem(controls[0], plat::ComboBox::kEditId)) {
                    plat::setFocus(edit);
                    plat::sendMessage(edit, plat::EM_SETSEL, 0, -1);
                    plat::headless::typeText(edit, "typed");
                }
                // Delivers the typed characters while the edit still has the focus, before OK is
                // clicked.
                plat::Ui::pump();
                press(dialog, plat::IDOK);
            });
        ASSERT_FALSE(itemsOf(*vars, "$l").empty());
        EXPECT_EQ(itemsOf(*vars, "$l")[0], c.stored);
    }
}

TEST_F(ScriptDialog, ValuesOfOtherKindsAndMissingVariablesAreSkipped) {
    ASSERT_TRUE(runVar(*vars, "Def", "$t", "kept"));
    set = std::make_unique<QVParamSet>();
    set->append(makeParamValue(*vars, "$r"));
    // An empty slot and a null value keep their positions but bind nothing.
    set->append(nullptr);
    set->append(std::make_unique<QVParamNull>("$t"));
    // A variable gone since the set was built only traces.
    set->append(std::make_unique<QVParamInt>("$gone", 5));
    set->append(makeParamValue(*vars, "$t"));
    // The four controls line up with the values after $r: the empty slot, the null value, $gone
    // and $t. If the first two gave up their places, 5 and "kept" would appear two controls too
    // early.
    const plat::DialogTemplate t = form({
        item("EDIT", 0, 100, "first", 0),
        item("EDIT", 0, 101, "second", 0),
        item("EDIT", 0, 102, "", 0),
        item("EDIT", 0, 103, "", 0),
    });
    const int32_t r = run(t, [&](HWND dialog, const std::vector<HWND>& c) {
        EXPECT_EQ(textOf(c[0]), "first");
        EXPECT_EQ(textOf(c[1]), "second");
        // The value carries its own number, so it can be shown although the table has no such
        // variable. The lack is noticed when OK tries to store it.
        EXPECT_EQ(textOf(c[2]), "5");
        EXPECT_EQ(textOf(c[3]), "kept");
        plat::setWindowText(c[1], "not stored");
        plat::setWindowText(c[3], "stored");
        press(dialog, plat::IDOK);
    });
    EXPECT_EQ(r, plat::IDOK);
    // The failure to store $gone does not keep the value after it from being stored.
    EXPECT_EQ(value("$t"), "stored");
    EXPECT_EQ(value("$r"), "1");
    EXPECT_TRUE(trace.contains("var not define"));
}

// No step plays the user here: the hook supplies the dialog's answer. Even so, OK has to read the
// controls and store them, and Cancel has to leave the variables as they were.
TEST_F(ScriptDialog, AnAnswerHookRunsTheOkHandling) {
    for (const int32_t answer : {plat::IDOK, plat::IDCANCEL}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        ASSERT_TRUE(runVar(*vars, "Def", "$n", "42"));
        ASSERT_TRUE(runVar(*vars, "List", "$l", "B;a;b"));
        bind({"$n", "$l"});
        plat::ModalLoop::setAnswerHook(
            [&](const plat::ModalRequest&) -> std::optional<int32_t> { return answer; });
        const plat::DialogTemplate t = form({
            item("EDIT", 0, 100, "", 0),
            item("COMBOBOX", plat::CBS_DROPDOWNLIST, 101, "", 0),
        });
        // Made straight from the template, without the resource lookup that run() goes through.
        QVScriptDialog dialog(vars.get(), set.get(), t);
        EXPECT_EQ(dialog.doModal(owner.handle()), answer);
        const bool ok = answer == plat::IDOK;
        EXPECT_EQ(value("$r"), ok ? "1" : "0");
        // Item 0 is "B" and the matching entry is "b", so the changed case shows that the
        // write-back took place. $n cannot show it, as it reads 42 either way.
        EXPECT_EQ(value("$n"), "42");
        // OK stores the selected entry's own spelling of the choice.
        EXPECT_EQ(itemsOf(*vars, "$l")[0], ok ? "b" : "B");
    }
}

TEST_F(ScriptDialog, AMissingOrBrokenTemplateRunsNothing) {
    // The set holds just the result variable, which is enough to see whether the dialog touched
    // it.
    bind({});
    bool opened = false;
    // Set if a modal loop runs at all; both calls below have to give up before that.
    plat::ModalLoop::setIdleHook([&](HWND) { opened = true; });
    EXPECT_EQ(
        QVScriptDialog::runFromResource(owner.handle(), resources, "NOSUCH", vars.get(), set.get()),
        -1);
    EXPECT_TRUE(trace.contains("dialog template not found. name=NOSUCH"));
    const std::string whole = form({item("EDIT", 0, 100, "", 0)}).serialize();
    // Half of a valid template: the name is found, but the data ends too early to be read. The
    // result is the same -1 as for a name that does not exist.
    resources.dialogs["CUT"] = whole.substr(0, whole.size() / 2);
    EXPECT_EQ(
        QVScriptDialog::runFromResource(owner.handle(), resources, "CUT", vars.get(), set.get()),
        -1);
    EXPECT_FALSE(opened);
    // Neither attempt counts as OK, so the result variable keeps its starting value.
    EXPECT_EQ(value("$r"), "0");
}

}  // namespace
