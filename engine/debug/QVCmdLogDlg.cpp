/*
 * Lays out a modal window filled by one read-only, scrolling text field, and puts the text given
 * at construction into that field when the dialog is initialized, once its controls exist.
 */
#include "engine/debug/QVCmdLogDlg.h"

#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ControlDefs.h"
#include "platform/ui/widgets/DialogDefs.h"

plat::DialogTemplate QVCmdLogDlg::buildTemplate() {
    plat::DialogTemplate t;
    t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_MODALFRAME |
              plat::DS_SETFONT | plat::DS_CENTER;
    t.cx = 240;
    t.cy = 120;
    t.title = "コマンド結果ログ";
    t.pointSize = 9;
    t.face = "ＭＳ ゴシック";
    plat::DialogItemTemplate edit;
    edit.className = "EDIT";
    edit.id = kTextId;
    edit.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_BORDER | plat::WS_VSCROLL |
                 plat::WS_TABSTOP | plat::ES_MULTILINE | plat::ES_AUTOVSCROLL | plat::ES_READONLY;
    // A margin of 4 units on every side: 240 - 2 * 4 = 232 wide and 120 - 2 * 4 = 112 high.
    edit.x = 4;
    edit.y = 4;
    edit.cx = 232;
    edit.cy = 112;
    t.items.push_back(edit);
    return t;
}

bool QVCmdLogDlg::onInitDialog(plat::HWND focus, plat::LPARAM initParam) {
    plat::setWindowText(item(kTextId), text_);
    return plat::Dialog::onInitDialog(focus, initParam);
}
