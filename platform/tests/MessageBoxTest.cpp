#include <gtest/gtest.h>

#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/FontHandle.h"
#include "platform/ui/widgets/MessageBox.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

class MessageBoxTest : public WidgetTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        ModalLoop::setAnswerHook(nullptr);
        MessageBox::setEchoToStandardError(false);
        WidgetTest::TearDown();
    }
    // The button of the open box whose text is label.
    static HWND button(HWND box, const std::string& label) {
        for (HWND c : getChildren(box))
            if (getClassName(c) == "BUTTON" && getWindowText(c) == label) return c;
        return 0;
    }
};

TEST_F(MessageBoxTest, TheAnswerHookAnswersWithTheWholeRequest) {
    std::vector<ModalRequest> seen;
    ModalLoop::setAnswerHook([&](const ModalRequest& r) -> std::optional<int32_t> {
        seen.push_back(r);
        return IDYES;
    });
    EXPECT_EQ(MessageBox::show(host->handle(), "続けますか", "確認", MB_YESNO | MB_ICONQUESTION),
              IDYES);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ModalRequest::Kind::MessageBox);
    EXPECT_EQ(seen[0].owner, host->handle());
    EXPECT_EQ(seen[0].text, "続けますか");
    EXPECT_EQ(seen[0].caption, "確認");
    EXPECT_EQ(seen[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(MessageBoxTest, ARunningBoxShowsItsButtonsAndAnswersTheOneClicked) {
    HWND box = 0;
    bool ownerDisabled = false;
    ModalLoop::setIdleHook([&](HWND dialog) {
        if (box) return;
        box = dialog;
        ownerDisabled = !isWindowEnabled(host->handle());
        EXPECT_EQ(getWindowText(dialog), "タイトル");
        ASSERT_TRUE(button(dialog, "はい(&Y)"));
        const HWND no = button(dialog, "いいえ(&N)");
        ASSERT_TRUE(no);
        EXPECT_EQ(getFocus(), button(dialog, "はい(&Y)")) << "the first button is the default";
        // Both buttons lie inside the box, below the text.
        const Rect c = getClientRect(dialog);
        EXPECT_LE(getWindowRect(no).right, c.right);
        EXPECT_LE(getWindowRect(no).bottom, c.bottom);
        headless::key(dialog, VK_ESCAPE);  // no Cancel button: Escape does nothing
        Ui::pump();
        EXPECT_TRUE(isWindow(dialog));
        headless::click(no, {5, 5});
    });
    EXPECT_EQ(MessageBox::show(host->handle(), "本文", "タイトル", MB_YESNO | MB_ICONWARNING),
              IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_FALSE(isWindow(box));
}

TEST_F(MessageBoxTest, ABoxClosedWithoutAButtonAnswersAsItsKindCloses) {
    const std::pair<uint32_t, int32_t> cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDCANCEL},
    };
    // With no input scripted the headless loop gives up on the box.
    for (auto [flags, answer] : cases)
        EXPECT_EQ(MessageBox::show(host->handle(), "t", "c", flags), answer) << flags;
}

TEST_F(MessageBoxTest, DefaultButtonFlagPicksTheFocusedButton) {
    int32_t pressed = 0;
    ModalLoop::setIdleHook([&](HWND dialog) {
        if (pressed) return;
        pressed = 1;
        headless::key(dialog, VK_RETURN);
    });
    EXPECT_EQ(MessageBox::show(host->handle(), "t", "c", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST_F(MessageBoxTest, CommandLineBoxesAlsoWriteTheirTextToStandardErrorAsUtf8) {
    ModalLoop::setAnswerHook([](const ModalRequest&) -> std::optional<int32_t> { return IDOK; });
    MessageBox::setEchoToStandardError(true);
    testing::internal::CaptureStderr();
    MessageBox::show(0, "ファイルがありません", "エラー", MB_OK | MB_ICONERROR);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, text::toUtf8("ファイルがありません") + "\n");
    EXPECT_EQ(out, std::string(reinterpret_cast<const char*>(u8"ファイルがありません\n")));
    MessageBox::setEchoToStandardError(false);
    testing::internal::CaptureStderr();
    MessageBox::show(0, "quiet", "c", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// What a shown box looked like: its place, its text control and whether the
// text's last line has ink where it belongs.
struct BoxLook {
    Rect box;
    Rect text;
    int neededHeight = 0;
    int lowestInk = -1;
};

BoxLook lookAtBox(HWND dialog) {
    BoxLook look;
    Ui::pump();
    look.box = getWindowRect(dialog);
    for (HWND c : getChildren(dialog))
        if (getClassName(c) == "STATIC") {
            const Point o = clientToScreen(c, {0, 0});
            const Rect r = getClientRect(c);
            look.text = r.offset(o.x, o.y);
            DeviceContext dc;
            dc.selectFont(fontFromHandle(static_cast<HFONT>(sendMessage(c, WM_GETFONT))));
            Rect need{0, 0, r.width(), 1};
            dc.drawText(getWindowText(c), need,
                        DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
            look.neededHeight = need.height();
        }
    const Surface* shot = headless::presented(dialog);
    if (!shot || look.text.isEmpty()) return look;
    // The static's background is the face colour; anything else in it is ink.
    const Rect t = look.text.offset(-look.box.left, -look.box.top).intersect(shot->bounds());
    const uint32_t face = shot->pixel(t.left, t.top);
    for (int32_t y = t.top; y < t.bottom; ++y)
        for (int32_t x = t.left; x < t.right; ++x)
            if (shot->pixel(x, y) != face) look.lowestInk = y + look.box.top;
    return look;
}

// Boxes are centred on their owner, or on the screen without one, kept on the
// screen, as large as their text needs, and the whole text is drawn.
TEST_F(MessageBoxTest, BoxesAreCentredSizedToTheirTextAndDrawnWhole) {
    std::string manyLines;
    for (int i = 0; i < 80; ++i) manyLines += plat::format("line %d of a long error\n", i);
    const std::string path(160, 'p');
    const struct {
        const char* name;
        bool owned;
        std::string text;
        bool fitsScreen = true;
    } cases[] = {
        {"short, no owner", false, "invalid option\n"},
        {"wrapped error, owner", true,
         "jumpID. label not exist. label=nowhere_to_be_found, line=3 and some more words that "
         "make the text wrap onto a second and a third line of the box"},
        {"unbroken path, no owner", false, "susie plugin not found. path=/" + path + ".spi"},
        {"taller than the screen", false, manyLines, false},
    };
    const Rect screen = Ui::backend()->workArea();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxLook look;
        ModalLoop::setIdleHook([&](HWND dialog) {
            look = lookAtBox(dialog);
            headless::key(dialog, VK_RETURN);
        });
        const HWND owner = c.owned ? host->handle() : 0;
        EXPECT_EQ(MessageBox::show(owner, c.text, "Quavel", MB_OK), IDOK);
        const Rect around = c.owned ? getWindowRect(host->handle()) : screen;
        if (look.box.height() <= screen.height()) {
            EXPECT_NEAR((look.box.left + look.box.right) / 2, (around.left + around.right) / 2, 1);
            EXPECT_NEAR((look.box.top + look.box.bottom) / 2, (around.top + around.bottom) / 2, 1);
        }
        EXPECT_GE(look.box.left, screen.left);
        EXPECT_GE(look.box.top, screen.top) << "the caption stays reachable";
        EXPECT_LE(look.box.right, screen.right);
        EXPECT_LE(look.box.bottom, screen.bottom) << "the buttons stay reachable";
        ASSERT_FALSE(look.text.isEmpty());
        EXPECT_TRUE(look.box.contains({look.text.left, look.text.top}));
        EXPECT_LE(look.text.right, look.box.right);
        if (!c.fitsScreen) continue;
        EXPECT_GE(look.text.height(), look.neededHeight) << "the text fits its control";
        // Ink on the text's last line: nothing was cut off below.
        EXPECT_GE(look.lowestInk, look.text.top + look.neededHeight - 16);
    }
}

}  // namespace
}  // namespace plat::test
