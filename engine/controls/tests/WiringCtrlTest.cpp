// Control statements of a compiled script go to the control host: the run
// waits for a control's event, the message window is lent to a control over
// it and comes back, and the end of the game closes every control.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/run/QVGameEngine.h"
#include "engine/screen/QVGameWnd.h"
#include "engine/tests/support/ScriptScreenFixture.h"
#include "engine/tests/support/TestWindows.h"
#include "foundation/QVMessages.h"
#include "foundation/QVParamSet.h"
#include "foundation/QVParamValue.h"
#include "platform/sys/Resource.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "platform/ui/widgets/DialogTemplate.h"
#include "pluginbase/QVCustomCtrl.h"

namespace {

class WiringCtrlTest : public ScriptScreenTest {
protected:
    void SetUp() override {
        ScriptScreenTest::SetUp();
        createScreen();
        // the test plug-ins are built into the program's folder
        engine().sources().setFolder(std::string(QV_TEST_BINARY_DIR) + "/game");
    }
    plat::HWND windowOf(int32_t id) {
        QVCustomCtrl* c = engine().ctrlHost().findControl(id);
        return c ? c->handle() : 0;
    }
    // The test control reports its event (with its values) and the run goes on.
    void reportFrom(int32_t id) {
        QVCustomCtrl* c = engine().ctrlHost().findControl(id);
        ASSERT_NE(c, nullptr);
        auto set = std::make_unique<QVParamSet>();
        set->append(std::make_unique<QVParamString>("", "event"));
        c->setData(set.release());
        pump();
        pump();
    }
};

TEST_F(WiringCtrlTest, TheRunWaitsForTheControlsEventAndTakesItsValues) {
    ASSERT_TRUE(
        run("@VAR VarMode=Def,$Result=0\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=8,CY=8,ResID=1201,"
            "Varlist=wait\n"
            "あと\n"));
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_EQ(plat::getParent(windowOf(1201)), game->handle());
    EXPECT_EQ(engine().awaitedControl(), 1201);
    EXPECT_NE(shownText(), "あと");
    EXPECT_EQ(value("$Result"), "0");

    reportFrom(1201);
    EXPECT_EQ(shownText(), "あと");
    EXPECT_EQ(value("$Result"), "42");
}

// Scripts name plug-ins as the desktop loader takes them: a bare name gets
// ".dll", and a ".dll" name is the library built for this platform.
TEST_F(WiringCtrlTest, APlugInNamedWithoutExtensionOrAsDllLoads) {
    const char* names[] = {"qvp_testctrl", "qvp_testctrl.dll", "QVP_TESTCTRL.DLL"};
    std::string script;
    for (int i = 0; i < 3; ++i)
        script += std::string("@CUSTOM Action=Startup,DLLName=") + names[i] +
                  ",X=0,Y=0,CX=8,CY=8,ResID=" + std::to_string(1202 + i) + ",Varlist=x\n";
    ASSERT_TRUE(run(script + "あと\n"));
    for (int i = 0; i < 3; ++i) EXPECT_NE(windowOf(1202 + i), 0u) << names[i];
    EXPECT_EQ(shownText(), "あと");
}

TEST_F(WiringCtrlTest, TheMessageWindowIsLentToAControlOverItAndComesBack) {
    ASSERT_TRUE(
        run("いち\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testlend.so,X=0,Y=300,CX=640,CY=180,ResID=1220,"
            "Varlist=x\n"
            "に\n"
            "@CUSTOM Action=Finaly,ResID=1220\n"
            "さん\n"));
    QVMsgWnd& box = game->messageWindow();
    const plat::Rect home = QVGameWnd::messageRect();
    EXPECT_EQ(plat::getParent(box.handle()), game->handle());
    clickOn();
    EXPECT_EQ(shownText(), "に");
    const plat::HWND lender = windowOf(1220);
    ASSERT_NE(lender, 0u);
    EXPECT_EQ(plat::getParent(box.handle()), lender);
    EXPECT_EQ(box.rect(), (plat::Rect{home.left, home.top - 300, home.right, home.bottom - 300}));
    EXPECT_TRUE(box.isVisible());
    clickOn();
    EXPECT_EQ(shownText(), "さん");
    EXPECT_EQ(windowOf(1220), 0u);
    EXPECT_EQ(plat::getParent(box.handle()), game->handle());
    EXPECT_EQ(box.rect(), home);
    EXPECT_TRUE(box.isVisible());
}

// While the run waits for a control, a trigger's function may show a
// message: clicks move it on, and the run waits for the control again after.
TEST_F(WiringCtrlTest, AMessageShownWhileAControlIsAwaitedCanBeClickedOn) {
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=f\n{\nなか\nつぎ\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1205,CALLBACK=f\n"
            "@VAR VarMode=Def,$Result=0\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=8,CY=8,ResID=1201,"
            "Varlist=wait\n"
            "あと\n"));
    ASSERT_EQ(engine().awaitedControl(), 1201);
    ASSERT_TRUE(engine().fireTrigger("1205", nullptr));
    EXPECT_EQ(shownText(), "なか");
    clickOn();
    EXPECT_EQ(shownText(), "つぎ");
    clickOn();
    pump();
    // Back at the control statement: a click does not pass it.
    EXPECT_EQ(engine().awaitedControl(), 1201);
    clickOn();
    EXPECT_NE(shownText(), "あと");
    reportFrom(1201);
    EXPECT_EQ(shownText(), "あと");
}

// The awaited control is closed by a trigger's function: the run no longer
// waits for a control that cannot report.
TEST_F(WiringCtrlTest, ClosingTheAwaitedControlEndsTheWaitForIt) {
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=f\n{\n@CUSTOM Action=Finaly,ResID=1201\nなか\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1205,CALLBACK=f\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=8,CY=8,ResID=1201,"
            "Varlist=wait\n"
            "あと\n"));
    ASSERT_EQ(engine().awaitedControl(), 1201);
    ASSERT_TRUE(engine().fireTrigger("1205", nullptr));
    EXPECT_EQ(shownText(), "なか");
    EXPECT_EQ(windowOf(1201), 0u);
    EXPECT_EQ(engine().awaitedControl(), 0);
    // The interrupted statement runs again: it makes the control anew and
    // waits for that one, which can report.
    clickOn();
    pump();
    ASSERT_NE(windowOf(1201), 0u);
    EXPECT_EQ(engine().awaitedControl(), 1201);
    reportFrom(1201);
    EXPECT_EQ(shownText(), "あと");
}

// A function asked to with DECCP and HideCCP disables and hides the control
// whose notice fired it while it runs, and gives it back afterwards.
TEST_F(WiringCtrlTest, ATriggersFunctionCanSetItsControlAsideWhileItRuns) {
    ASSERT_TRUE(
        run("@FUNC Mode=Def,Name=f,Option=DECCP|HideCCP\n{\nなか\n}\n"
            "@TRIGGER MODE=LINKCCP,NAME=1201,CALLBACK=f\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=8,CY=8,ResID=1201,"
            "Varlist=x\n"
            "あと\n"));
    const plat::HWND control = windowOf(1201);
    ASSERT_NE(control, 0u);
    ASSERT_TRUE(plat::isWindowVisible(control));
    ASSERT_TRUE(plat::isWindowEnabled(control));
    ASSERT_TRUE(engine().fireTrigger("1201", nullptr));
    EXPECT_EQ(shownText(), "なか");
    EXPECT_FALSE(plat::isWindowEnabled(control));
    EXPECT_FALSE(plat::isWindowVisible(control));
    clickOn();
    EXPECT_EQ(shownText(), "あと");
    EXPECT_TRUE(plat::isWindowEnabled(control));
    EXPECT_TRUE(plat::isWindowVisible(control));
}

// A modal dialog statement runs the library's template over the script's
// variables; OK writes the fields back, and a name the library lacks tells the
// author.
TEST_F(WiringCtrlTest, AModalDialogStatementRunsTheLibrarysTemplate) {
    plat::DialogTemplate t;
    t.style = plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    auto item = [](const char* cls, uint32_t id, const char* text, int y) {
        plat::DialogItemTemplate i;
        i.className = cls;
        i.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_TABSTOP;
        i.id = id;
        i.text = text;
        i.x = 5;
        i.y = y;
        i.cx = 60;
        i.cy = 14;
        return i;
    };
    t.items = {item("BUTTON", plat::IDOK, "OK", 70), item("BUTTON", plat::IDCANCEL, "Cancel", 85),
               item("EDIT", 100, "", 5)};
    auto library = std::make_unique<DialogLibrary>();
    library->dialogs["NAMEFORM"] = t.serialize();
    engine().sources().setResourceLibrary(std::move(library));
    // The frame stands in for the debug window that shows the author's texts.
    engine().setWindows(frame->handle(), game->handle(), frame->handle());
    bool shown = false;
    plat::ModalLoop::setIdleHook([&](plat::HWND dialog) {
        if (shown) return;
        shown = true;
        plat::HWND edit = plat::getDlgItem(dialog, 100);
        EXPECT_EQ(plat::getWindowText(edit), "alice");
        plat::setWindowText(edit, "bob");
        plat::sendMessage(dialog, plat::WM_COMMAND, plat::IDOK, 0);
    });
    ASSERT_TRUE(
        run("@VAR VarMode=Def,$r=0\n"
            "@VAR VarMode=Def,$name=alice\n"
            "@CUSTOM Action=ModalDlg,ResID=NameForm,Varlist=$r;$name\n"
            "@CUSTOM Action=ModalDlg,ResID=Missing,Varlist=$r\n"
            "あと\n"));
    plat::ModalLoop::setIdleHook(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(value("$name"), "bob");
    pump();
    bool told = false;
    for (const std::string& text : frame->debugTexts)
        told = told || text == "リソースが存在しません。 resId=Missing";
    EXPECT_TRUE(told);
}

TEST_F(WiringCtrlTest, TheEndOfTheGameClosesEveryControl) {
    ASSERT_TRUE(
        run("@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=0,Y=0,CX=8,CY=8,ResID=1201,"
            "Varlist=x\n"
            "@CUSTOM Action=Startup,DLLName=qvp_testctrl.so,X=8,Y=0,CX=8,CY=8,ResID=1202,"
            "Varlist=x\n"
            "おわり\n"));
    const plat::HWND first = windowOf(1201);
    ASSERT_NE(first, 0u);
    ASSERT_NE(windowOf(1202), 0u);
    EXPECT_EQ(engine().ctrlHost().controlCount(), 2u);
    clickOn();
    EXPECT_FALSE(engine().isStarted());
    EXPECT_EQ(engine().ctrlHost().controlCount(), 0u);
    EXPECT_FALSE(plat::isWindow(first));
}

// A trigger fired while a page is still being revealed: a message of its
// function is shown (not skipped), and when the function returns the
// interrupted message is shown again and waits; the run neither skips it
// nor runs on past the messages after it.
TEST_F(WiringCtrlTest, ATriggerDuringARevealShowsItsMessagesAndTheInterruptedOneAgain) {
    struct Case {
        const char* body;
        std::vector<std::string> pages;  // shown from the trigger on, a click each
    } cases[] = {
        {"なか\n", {"なか", "ひとつめのながいメッセージ", "ふたつめ"}},
        {"@VAR VarMode=Set,$n=1\n", {"ひとつめのながいメッセージ", "ふたつめ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(run(std::string("@FUNC Mode=Def,Name=f\n{\n") + c.body +
                        "}\n@TRIGGER MODE=LINKCCP,NAME=1205,CALLBACK=f\n"
                        "@VAR VarMode=Def,$n=0\n"
                        "ひとつめのながいメッセージ\nふたつめ\n"));
        ASSERT_FALSE(game->messageWindow().isRevealDone());
        plat::sendMessage(game->handle(), WM_QV_NOTIFY, 1205, 0);
        pump();
        for (const std::string& page : c.pages) {
            EXPECT_EQ(shownText(), page);
            EXPECT_EQ(engine().currentType(), 1);
            clickOn();
        }
        EXPECT_FALSE(engine().isStarted());
        EXPECT_FALSE(trace.contains("running msgview. please retry."));
    }
}

}  // namespace
