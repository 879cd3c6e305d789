// Modal loops and the answer hook.
#include <csignal>
#include <thread>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/Styles.h"
#include "platform/ui/VirtualKeys.h"
#include "support/UiFixture.h"

namespace plat::test {
namespace {

class UiModalTest : public UiTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        ModalLoop::setAnswerHook(nullptr);
        UiTest::TearDown();
    }
};

TEST_F(UiModalTest, ModalLoopDisablesTheOwnerUntilTheDialogEnds) {
    RecordingWindow* owner = top("owner", {0, 0, 200, 200});
    RecordingWindow* dialog =
        top("dialog", {20, 20, 120, 120}, WS_POPUP | WS_VISIBLE, owner->handle());
    bool ownerEnabledInside = true;
    int idleCalls = 0;
    // The dialog closes itself with IDOK on a click.
    dialog->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_LBUTTONUP) ModalLoop::end(dialog->handle(), IDOK);
        return 0;
    };
    ModalLoop::setIdleHook([&](HWND d) {
        ++idleCalls;
        ownerEnabledInside = isWindowEnabled(owner->handle());
        // Clicks on the owner are refused while the dialog runs; then the user clicks the dialog.
        headless::click(owner->handle(), {150, 150});
        headless::click(d, {5, 5});
    });
    EXPECT_EQ(ModalLoop::run(dialog->handle()), IDOK);
    EXPECT_EQ(idleCalls, 1);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(isWindowEnabled(owner->handle()));
    EXPECT_EQ(getActiveWindow(), owner->handle());
    EXPECT_TRUE(received("owner", {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(ModalLoop::depth(), 0);
}

TEST_F(UiModalTest, DestroyedDialogEndsTheLoopWithMinusOneAndTimersStillRun) {
    RecordingWindow* owner = top("owner", {0, 0, 200, 200});
    auto* dialog = new RecordingWindow("dialog", &log);
    dialog->selfDeleting = true;
    WindowParams p;
    p.style = WS_POPUP | WS_VISIBLE;
    p.rect = {0, 0, 50, 50};
    p.parent = owner->handle();
    ASSERT_TRUE(dialog->create(p));
    // A timer closes the dialog; the loop waits for it on the virtual clock.
    dialog->setTimer(1, 500);
    dialog->hook = [dialog](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        // The object is gone after this: nothing may touch it on the way back.
        handled = msg == WM_TIMER;
        if (handled) dialog->destroyWindow();
        return 0;
    };
    const uint32_t t0 = Clock::now();
    EXPECT_EQ(ModalLoop::run(dialog->handle()), -1);
    EXPECT_EQ(Clock::now() - t0, 500u);
    EXPECT_TRUE(isWindowEnabled(owner->handle()));
}

TEST_F(UiModalTest, NestedLoopsEndInnermostFirstAndQuitEndsThemAll) {
    RecordingWindow* owner = top("owner", {0, 0, 200, 200});
    RecordingWindow* outer = top("outer", {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, owner->handle());
    RecordingWindow* inner = top("inner", {0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, outer->handle());
    int innerResult = 0;
    outer->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER) {
            innerResult = ModalLoop::run(inner->handle());
            // Back in the outer loop, with its owner disabled still.
            EXPECT_FALSE(isWindowEnabled(owner->handle()));
            EXPECT_TRUE(isWindowEnabled(outer->handle()));
        }
        return 0;
    };
    inner->hook = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_USER) {
            EXPECT_EQ(ModalLoop::depth(), 2);
            EXPECT_FALSE(isWindowEnabled(outer->handle()));
            postQuitMessage(3);
        }
        return 0;
    };
    postMessage(outer->handle(), WM_USER);
    postMessage(inner->handle(), WM_USER);
    EXPECT_EQ(ModalLoop::run(outer->handle()), -1);
    EXPECT_EQ(innerResult, -1);
    EXPECT_TRUE(isWindowEnabled(owner->handle()));
    // The quit request survives for the outermost loop.
    EXPECT_EQ(Ui::runMessageLoop(), 3);
}

// Ctrl+C or SIGTERM while a dialog waits: the dialog's loop ends and the
// program's loop gets the quit request, as the close command's would.
// (Only one test of this program may raise a signal: a second one while the
// program is still running ends the process, as it must.)
TEST_F(UiModalTest, InterruptSignalEndsTheModalLoopAndTheMessageLoop) {
    RecordingWindow* owner = top("owner", {0, 0, 200, 200});
    RecordingWindow* dialog =
        top("dialog", {0, 0, 100, 100}, WS_POPUP | WS_VISIBLE, owner->handle());
    int idleCalls = 0;
    ModalLoop::setIdleHook([&](HWND) {
        if (idleCalls++ > 0) return;
        std::raise(SIGINT);
        // The handler only records the signal; its watcher thread posts the
        // quit. Wait for that post, not for any time.
        while (!Ui::hasWork()) std::this_thread::yield();
    });
    EXPECT_EQ(ModalLoop::run(dialog->handle()), -1);
    EXPECT_EQ(idleCalls, 1) << "the loop ended on the signal, not by giving up";
    EXPECT_TRUE(isWindow(dialog->handle()));
    EXPECT_TRUE(isWindowEnabled(owner->handle()));
    EXPECT_EQ(Ui::runMessageLoop(), 0);
}

TEST_F(UiModalTest, HeadlessLoopWithNothingToWaitForIsCancelled) {
    RecordingWindow* owner = top("owner", {0, 0, 200, 200});
    RecordingWindow* dialog = top("dialog", {0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, owner->handle());
    EXPECT_EQ(ModalLoop::run(dialog->handle()), IDCANCEL);
    EXPECT_TRUE(isWindowEnabled(owner->handle()));
    EXPECT_EQ(ModalLoop::run(0), -1);
    // A blinking timer alone keeps it going only for a bounded stretch of virtual time.
    dialog->setTimer(2, 800);
    const uint32_t t0 = Clock::now();
    EXPECT_EQ(ModalLoop::run(dialog->handle()), IDCANCEL);
    EXPECT_GE(Clock::now() - t0, 600000u);
    EXPECT_LT(Clock::now() - t0, 601000u);
    EXPECT_GE(received("dialog", {WM_TIMER}).size(), 700u);
}

TEST_F(UiModalTest, AnswerHookAnswersInPlaceOfTheUser) {
    EXPECT_EQ(ModalLoop::askAnswerHook({}), std::nullopt);
    std::vector<std::string> asked;
    ModalLoop::setAnswerHook([&](const ModalRequest& r) -> std::optional<int32_t> {
        asked.push_back(r.text);
        if (r.kind == ModalRequest::Kind::Dialog) return std::nullopt;  // let dialogs run
        return r.flags == 4 ? IDYES : IDOK;
    });
    ModalRequest box;
    box.text = "保存しますか？";
    box.flags = 4;
    EXPECT_EQ(ModalLoop::askAnswerHook(box), IDYES);
    box.flags = 0;
    EXPECT_EQ(ModalLoop::askAnswerHook(box), IDOK);
    ModalRequest dialog;
    dialog.kind = ModalRequest::Kind::Dialog;
    dialog.name = "IDD_OPTION";
    EXPECT_EQ(ModalLoop::askAnswerHook(dialog), std::nullopt);
    EXPECT_EQ(asked, (std::vector<std::string>{"保存しますか？", "保存しますか？", ""}));
}

}  // namespace
}  // namespace plat::test
