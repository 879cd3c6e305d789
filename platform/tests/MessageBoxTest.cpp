#include <gtest/gtest.h>

#include "platform/text/Cp932.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/VirtualKeys.h"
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

}  // namespace
}  // namespace plat::test
