#include "shell/QVAboutDlg.h"

#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"
#include "shell/QVDialogItem.h"

plat::DialogTemplate QVAboutDlg::buildTemplate() {
    plat::DialogTemplate t;
    t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_MODALFRAME |
              plat::DS_SETFONT | plat::DS_CENTER;
    t.cx = 200;
    t.cy = 70;
    t.title = "バージョン情報";
    t.pointSize = 9;
    t.face = "ＭＳ ゴシック";
    t.items.push_back(dialogItem("STATIC", kTitleId, plat::SS_LEFT, 10, 10, 180, 10, ""));
    t.items.push_back(dialogItem("STATIC", kAuthorId, plat::SS_LEFT, 10, 26, 180, 10, ""));
    t.items.push_back(dialogItem("BUTTON", plat::IDOK, plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP,
                                 140, 48, 50, 14, "OK"));
    return t;
}

bool QVAboutDlg::onInitDialog(plat::HWND focus, plat::LPARAM initParam) {
    plat::setWindowText(item(kTitleId), title_);
    plat::setWindowText(item(kAuthorId), author_);
    return plat::Dialog::onInitDialog(focus, initParam);
}
