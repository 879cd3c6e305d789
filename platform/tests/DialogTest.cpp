#include <gtest/gtest.h>

#include <map>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/Button.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/Edit.h"
#include "platform/ui/widgets/ListBox.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

constexpr uint32_t kName = 101, kEdit = 102, kRadioA = 103, kRadioB = 104, kRadioC = 105,
                   kList = 106, kApply = 107;
constexpr uint16_t kDlgInit = 240;

DialogTemplate form() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME;
    t.cx = 220;
    t.cy = 140;
    t.title = "Form";
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.items = {
        dialogItem("STATIC", SS_LEFT, kName, "&Name", {5, 5, 40, 15}),
        dialogItem("EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kEdit, "Alice",
                   {45, 5, 150, 17}),
        dialogItem("BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kRadioA, "A",
                   {5, 25, 60, 35}),
        dialogItem("BUTTON", BS_AUTORADIOBUTTON | WS_DISABLED, kRadioB, "B", {5, 37, 60, 47}),
        dialogItem("BUTTON", BS_AUTORADIOBUTTON, kRadioC, "C", {5, 49, 60, 59}),
        dialogItem("LISTBOX", WS_TABSTOP | WS_GROUP | WS_BORDER | LBS_NOTIFY, kList, "",
                   {70, 25, 150, 80}),
        dialogItem("BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, kApply, "&Apply",
                   {5, 110, 55, 124}),
        dialogItem("BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK", {60, 110, 110, 124}),
        dialogItem("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, "Cancel", {115, 110, 165, 124}),
    };
    return t;
}

class MapResources : public ResourceSource {
public:
    std::map<std::pair<uint16_t, std::string>, std::string> data;
    bool find(const ResourceId& type, const ResourceId& name,
              std::string_view& bytes) const override {
        for (const auto& [key, value] : data)
            if (ResourceId(key.first).matches(type) && ResourceId(key.second).matches(name)) {
                bytes = value;
                return true;
            }
        return false;
    }
};

class RecordingDialog : public Dialog {
public:
    std::vector<uint32_t> commands;
    std::vector<std::pair<HWND, LPARAM>> inits;
    int oks = 0;
    const Brush* brush = nullptr;
    ColorRef textColor = 0;
    std::function<void(RecordingDialog&)> onInit;

protected:
    bool onInitDialog(HWND focus, LPARAM param) override {
        inits.emplace_back(focus, param);
        if (onInit) onInit(*this);
        return true;
    }
    void onOK() override {
        ++oks;
        Dialog::onOK();
    }
    LRESULT onCommand(WPARAM wp, LPARAM lp, bool& handled) override {
        if (hiWord(wp) == BN_CLICKED) commands.push_back(loWord(wp));
        return Dialog::onCommand(wp, lp, handled);
    }
    const Brush* onCtlColor(DeviceContext& dc, HWND control, UINT msg) override {
        if (!brush) return Dialog::onCtlColor(dc, control, msg);
        dc.setTextColor(textColor);
        return brush;
    }
};

class DialogTest : public WidgetTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        ModalLoop::setAnswerHook(nullptr);
        WidgetTest::TearDown();
    }
    // Runs the form modally; step runs once when the loop is idle.
    int32_t runForm(RecordingDialog& d, std::function<void(HWND)> step,
                    const DialogTemplate& t = form()) {
        bool done = false;
        ModalLoop::setIdleHook([&, step](HWND dialog) {
            if (done) return;
            done = true;
            step(dialog);
        });
        return d.runModal(host->handle(), t, 42);
    }
};

TEST_F(DialogTest, ModalRunInitialisesLaysOutInDialogUnitsAndEndsWithTheButton) {
    RecordingDialog d;
    bool ownerWasDisabled = false;
    const int32_t r = runForm(d, [&](HWND dialog) {
        ownerWasDisabled = !isWindowEnabled(host->handle());
        // Controls exist in template order with their class names.
        std::vector<std::string> classes;
        for (HWND c : getChildren(dialog)) classes.push_back(getClassName(c));
        EXPECT_EQ(classes, (std::vector<std::string>{"STATIC", "EDIT", "BUTTON", "BUTTON", "BUTTON",
                                                     "LISTBOX", "BUTTON", "BUTTON", "BUTTON"}));
        const Size base = d.baseUnits();
        EXPECT_EQ(getWindowRect(d.item(kEdit)).left, (45 * base.cx + 2) / 4);
        EXPECT_EQ(getWindowRect(d.item(kEdit)).top, (5 * base.cy + 4) / 8);
        EXPECT_EQ(getClientRect(dialog).width(), (220 * base.cx + 2) / 4);
        EXPECT_EQ(fontFromHandle(static_cast<HFONT>(sendMessage(d.item(kEdit), WM_GETFONT))),
                  d.font());
        click(d.item(IDOK), {5, 5});
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(d.oks, 1);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(isWindowEnabled(host->handle()));
    ASSERT_EQ(d.inits.size(), 1u);
    EXPECT_EQ(d.inits[0].second, 42);
    EXPECT_FALSE(d.exists()) << "a modal dialog is gone when it returns";
}

TEST_F(DialogTest, TabVisitsTabStopsInOrderAndArrowsMoveWithinTheGroup) {
    RecordingDialog d;
    std::vector<uint32_t> visited;
    runForm(d, [&](HWND dialog) {
        const HWND first = getFocus();
        visited.push_back(getDlgCtrlId(first));
        EXPECT_EQ(dynamic_cast<Edit*>(windowFromHandle(first))->model().selectedText(), "Alice")
            << "a field reached by the keyboard has its text selected";
        for (int i = 0; i < 6; ++i) {
            key(getFocus(), VK_TAB);
            visited.push_back(getDlgCtrlId(getFocus()));
        }
        chord(getFocus(), VK_SHIFT, VK_TAB);
        visited.push_back(getDlgCtrlId(getFocus()));
        // Back in the radio group: Down skips the disabled B and checks C.
        for (int i = 0; i < 4; ++i) chord(getFocus(), VK_SHIFT, VK_TAB);
        EXPECT_EQ(getDlgCtrlId(getFocus()), kRadioA);
        key(getFocus(), VK_DOWN);
        EXPECT_EQ(getDlgCtrlId(getFocus()), kRadioC);
        EXPECT_EQ(sendMessage(d.item(kRadioC), BM_GETCHECK), 1);
        key(getFocus(), VK_DOWN);
        EXPECT_EQ(getDlgCtrlId(getFocus()), kRadioA) << "the group wraps";
        EXPECT_EQ(sendMessage(d.item(kRadioC), BM_GETCHECK), 0);
        d.endDialog(IDCANCEL);
        (void)dialog;
    });
    EXPECT_EQ(visited, (std::vector<uint32_t>{kEdit, kRadioA, kList, kApply, IDOK, IDCANCEL, kEdit,
                                              IDCANCEL}));
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedButtonAndEscapeCancels) {
    struct Case {
        const char* name;
        uint32_t focusId;
        uint32_t vk;
        int32_t result;
        uint32_t command;
    };
    const Case cases[] = {
        {"Enter in a field presses the default button", kEdit, VK_RETURN, IDOK, IDOK},
        {"Enter on a push button presses that one", kApply, VK_RETURN, -2, kApply},
        {"Escape cancels", kList, VK_ESCAPE, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog d;
        const int32_t r = runForm(d, [&](HWND) {
            setFocus(d.item(c.focusId));
            key(d.item(c.focusId), c.vk);
            if (d.exists()) d.endDialog(-2);
        });
        EXPECT_EQ(r, c.result);
        ASSERT_FALSE(d.commands.empty());
        EXPECT_EQ(d.commands.front(), c.command);
    }
}

TEST_F(DialogTest, ANewDefaultIdMovesTheDefaultLookAndWhatEnterPresses) {
    RecordingDialog d;
    runForm(d, [&](HWND dialog) {
        EXPECT_EQ(sendMessage(dialog, DM_GETDEFID),
                  static_cast<LRESULT>(makeLong(IDOK, DC_HASDEFID)));
        sendMessage(dialog, DM_SETDEFID, kApply);
        EXPECT_EQ(getWindowLong(d.item(kApply), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        EXPECT_EQ(getWindowLong(d.item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
        setFocus(d.item(kEdit));
        key(d.item(kEdit), VK_RETURN);
        EXPECT_EQ(d.commands, std::vector<uint32_t>{kApply});
        EXPECT_TRUE(d.exists());
        d.endDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, MnemonicsFocusTheFieldAfterALabelAndPressButtons) {
    RecordingDialog d;
    runForm(d, [&](HWND) {
        setFocus(d.item(kList));
        headless::keyDown(d.item(kList), 'A', 1, MOD_ALT);
        pump();
        EXPECT_EQ(d.commands, std::vector<uint32_t>{kApply});
        headless::keyDown(d.item(kList), 'N', 1, MOD_ALT);
        pump();
        EXPECT_EQ(getFocus(), d.item(kEdit));
        d.endDialog(IDCANCEL);
    });
}

TEST_F(DialogTest, ControlColoursComeFromTheDialog) {
    RecordingDialog d;
    const Brush black{kBsSolid, rgb(0, 0, 0)};
    d.brush = &black;
    d.textColor = rgb(248, 248, 248);
    runForm(d, [&](HWND dialog) {
        pump();
        EXPECT_EQ(pixelAt(dialog, {1, 1}), 0x000000u) << "the dialog's own background";
        EXPECT_EQ(pixelAt(d.item(kName), {0, 0}), 0x000000u);
        // Some pixel of the label is the light text colour.
        bool light = false;
        const Rect r = getClientRect(d.item(kName));
        for (int y = 0; y < r.bottom && !light; ++y)
            for (int x = 0; x < r.right && !light; ++x)
                light = pixelAt(d.item(kName), {x, y}) == 0xF8F8F8u;
        EXPECT_TRUE(light);
        d.endDialog(IDOK);
    });
}

// The program-wide dialog colours reach every dialog that does not choose
// its own: the background, labels and radio buttons; the edit field and the
// list keep their white.
TEST_F(DialogTest, TheProgramWideColoursDressLabelsButNotFields) {
    Dialog::setDialogColors(rgb(0, 0, 0), rgb(248, 248, 248));
    RecordingDialog d;
    runForm(d, [&](HWND dialog) {
        pump();
        EXPECT_EQ(pixelAt(dialog, {1, 1}), 0x000000u);
        for (uint32_t id : {kName, kRadioA}) {
            bool light = false;
            const Rect r = getClientRect(d.item(id));
            for (int y = 0; y < r.bottom && !light; ++y)
                for (int x = 0; x < r.right && !light; ++x)
                    light = pixelAt(d.item(id), {x, y}) == 0xF8F8F8u;
            EXPECT_TRUE(light) << id;
            EXPECT_EQ(pixelAt(d.item(id), {r.right - 1, r.bottom - 1}), 0x000000u) << id;
        }
        // Inside the borders, clear of the selected text.
        for (uint32_t id : {kEdit, kList}) {
            const Rect r = getClientRect(d.item(id));
            EXPECT_EQ(pixelAt(d.item(id), {r.right - 4, r.bottom - 4}), 0xFFFFFFu) << id;
        }
        d.endDialog(IDOK);
    });
    Dialog::resetDialogColors();
    // Without them the system's face colour comes back.
    RecordingDialog plain;
    runForm(plain, [&](HWND dialog) {
        pump();
        EXPECT_NE(pixelAt(dialog, {1, 1}), 0x000000u);
        plain.endDialog(IDOK);
    });
}

TEST_F(DialogTest, ResourceDialogsGetTheirInitDataAndAnswerTheHookByPressingTheButton) {
    MapResources res;
    res.data[{RT_DIALOG, "ASK"}] = form().serialize();
    std::string init;
    auto add = [&](uint16_t id, const std::string& s) {
        init.push_back(static_cast<char>(id & 0xFF));
        init.push_back(static_cast<char>(id >> 8));
        init += std::string("\x03\x04", 2);
        const uint32_t n = static_cast<uint32_t>(s.size() + 1);
        for (int i = 0; i < 4; ++i) init.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        init += s;
        init.push_back('\0');
    };
    add(kList, "first");
    add(kList, "second");
    init += std::string("\0\0", 2);
    res.data[{kDlgInit, "ASK"}] = init;

    std::vector<std::string> names;
    ModalLoop::setAnswerHook([&](const ModalRequest& r) -> std::optional<int32_t> {
        names.push_back(r.name);
        return IDOK;
    });
    RecordingDialog d;
    std::vector<std::string> items;
    d.onInit = [&](RecordingDialog& self) {
        auto* l = dynamic_cast<ListBox*>(windowFromHandle(self.item(kList)));
        for (int i = 0; l && i < l->count(); ++i) items.push_back(l->itemText(i));
    };
    EXPECT_EQ(d.runModal(host->handle(), res, "ask"), IDOK);
    EXPECT_EQ(d.oks, 1) << "the answer pressed OK";
    EXPECT_EQ(names, std::vector<std::string>{"ask"});
    EXPECT_EQ(items, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(d.runModal(host->handle(), res, "missing"), -1);
}

TEST_F(DialogTest, AnUnknownControlClassFailsTheDialogAndLeavesNoWindow) {
    DialogTemplate t = form();
    t.items.push_back(dialogItem("NOSUCHCLASS", 0, 300, "", {0, 0, 10, 10}));
    RecordingDialog d;
    const size_t before = getTopLevelWindows().size();
    EXPECT_EQ(d.runModal(host->handle(), t), -1);
    EXPECT_EQ(getTopLevelWindows().size(), before);
    EXPECT_TRUE(d.inits.empty());

    Dialog::registerControlClass("NoSuchClass", [] {
        auto* b = new Button();
        b->setAutoDelete(true);
        return b;
    });
    RecordingDialog again;
    EXPECT_EQ(runForm(
                  again, [&](HWND) { again.endDialog(IDOK); }, t),
              IDOK);
    EXPECT_EQ(again.inits.size(), 1u);
}

TEST_F(DialogTest, ModelessDialogsRunInTheMainLoopAndEndByDestruction) {
    RecordingDialog d;
    DialogTemplate t = form();
    ASSERT_TRUE(d.createModeless(host->handle(), t, 7));
    pump();
    EXPECT_TRUE(isWindowVisible(d.handle()));
    EXPECT_TRUE(isWindowEnabled(host->handle())) << "a modeless dialog leaves its owner alone";
    EXPECT_EQ(ModalLoop::depth(), 0);
    click(d.item(IDCANCEL), {5, 5});
    EXPECT_FALSE(d.exists());
    EXPECT_EQ(d.result(), IDCANCEL);
}

}  // namespace
}  // namespace plat::test
