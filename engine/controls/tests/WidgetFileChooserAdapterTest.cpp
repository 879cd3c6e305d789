// The "%File" dialog's chooser runs the widget kit's chooser in the game
// folder with the request's default extension.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/QVWidgetFileChooser.h"
#include "platform/sys/File.h"
#include "platform/tests/support/ScratchDir.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/FileChooser.h"

namespace {

// Each test sets the chooser's answer first and then calls run, because run does not return until
// the dialog has ended and only the idle hook can act inside it.
class WidgetFileChooserAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
        plat::WindowParams p;
        p.style = plat::WS_POPUP | plat::WS_VISIBLE;
        p.rect = {0, 0, 640, 480};
        ASSERT_TRUE(owner.create(p));
        // The tests open files by name, so the first one needs a real save.txt in the folder,
        // while "none.txt" must stay absent for the second.
        ASSERT_TRUE(plat::fs::writeFileAtomic(dir.file("save.txt"), "x"));
    }
    void TearDown() override {
        // The hook holds this fixture's pointer, so it is cleared before the window and the
        // fixture go away.
        plat::ModalLoop::setIdleHook(nullptr);
        owner.destroyWindow();
        plat::Ui::shutdown();
    }
    // Types name into the chooser at its first idle turn and presses OK; a
    // chooser still open after that is cancelled.
    void answerWith(const std::string& name) {
        plat::ModalLoop::setIdleHook([this, name](plat::HWND dialog) {
            // The count tells an accepted OK from a refused one: if OK closes the dialog there is
            // no second turn, otherwise the second turn cancels it and run can return instead of
            // waiting forever.
            if (++turns_ == 1) {
                plat::setWindowText(plat::getDlgItem(dialog, plat::FileChooser::kNameId), name);
                plat::sendMessage(dialog, plat::WM_COMMAND, plat::IDOK, 0);
            } else {
                plat::sendMessage(dialog, plat::WM_COMMAND, plat::IDCANCEL, 0);
            }
        });
    }

    plat::Window owner;
    ScratchDir dir;
    int turns_ = 0;
};

TEST_F(WidgetFileChooserAdapterTest, OpensInTheGameFolderWithTheDefaultExtension) {
    QVWidgetFileChooser chooser(owner.handle(), dir.path());
    QVFileChooser::Request request;
    request.open = true;
    request.defaultExt = "txt";
    request.filter = "Text File (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.flags = QVFileChooser::OFN_HIDEREADONLY | QVFileChooser::OFN_OVERWRITEPROMPT;
    // Typed without an extension: "save" has to become "save.txt" through defaultExt to match the
    // file made in SetUp.
    answerWith("save");
    std::string path;
    EXPECT_EQ(chooser.run(request, path), plat::IDOK);
    // Both sides go through toNative, so a different spelling of the separators does not fail the
    // comparison.
    EXPECT_EQ(plat::fs::toNative(path), plat::fs::toNative(dir.file("save.txt")));
}

TEST_F(WidgetFileChooserAdapterTest, OpeningAMissingFileIsNotAnswered) {
    QVWidgetFileChooser chooser(owner.handle(), dir.path());
    QVFileChooser::Request request;
    request.defaultExt = "txt";
    answerWith("none");
    std::string path = "unchanged";
    // OK on "none" leaves the dialog open, so the second idle turn's cancel is the result, and
    // path must keep its old text.
    EXPECT_EQ(chooser.run(request, path), plat::IDCANCEL);
    EXPECT_EQ(path, "unchanged");
}

}  // namespace
