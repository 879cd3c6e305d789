#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/Ui.h"
#include "platform/ui/WindowApi.h"
#include "shell/QVAboutDlg.h"

namespace {

TEST(AboutDlg, ShowsTheGamesTitleAndAuthorUntilClosed) {
    ASSERT_TRUE(plat::Ui::init(plat::BackendKind::Headless));
    std::string title, author;
    int idle = 0;
    // With nothing else to do the dialog reports idle: read it, then close it.
    plat::ModalLoop::setIdleHook([&](plat::HWND dialog) {
        ++idle;
        title = plat::getWindowText(plat::getDlgItem(dialog, QVAboutDlg::kTitleId));
        author = plat::getWindowText(plat::getDlgItem(dialog, QVAboutDlg::kAuthorId));
        plat::ModalLoop::end(dialog, plat::IDOK);
    });
    QVAboutDlg dialog("見習い騎士", "the authors");
    EXPECT_EQ(dialog.run(0), plat::IDOK);
    plat::ModalLoop::setIdleHook(nullptr);
    plat::Ui::shutdown();
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(title, "見習い騎士");
    EXPECT_EQ(author, "the authors");
}

}  // namespace
