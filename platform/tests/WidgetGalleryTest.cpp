// Every control of the widget kit in one dialog, its menu bar and pop-up, and
// a message box, compared pixel for pixel with reference screenshots made by
// this renderer. QV_UPDATE_REFERENCE_IMAGES=1 writes the references instead.
#include <gtest/gtest.h>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/ListBox.h"
#include "platform/ui/widgets/MenuBar.h"
#include "platform/ui/widgets/MessageBox.h"
#include "platform/ui/widgets/ScrollDefs.h"
#include "support/ReferenceImage.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

DialogTemplate gallery() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME;
    t.cx = 300;
    t.cy = 220;
    t.title = "ギャラリー";
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.items = {
        dialogItem("EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, "編集できる文字",
                   {5, 5, 95, 17}),
        dialogItem("EDIT", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 11, "読み取り専用",
                   {5, 20, 95, 32}),
        dialogItem("EDIT", WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 12,
                   "一行目\r\n二行目\r\n三行目\r\n四行目\r\n五行目", {5, 35, 95, 65}),
        dialogItem("STATIC", SS_LEFT, 0xFFFF, "左寄せ(&L)", {5, 70, 95, 78}),
        dialogItem("STATIC", SS_CENTER, 0xFFFF, "中央", {5, 80, 95, 88}),
        dialogItem("STATIC", SS_RIGHT | SS_SUNKEN, 0xFFFF, "右寄せ", {5, 90, 95, 100}),
        dialogItem("STATIC", SS_ETCHEDFRAME, 0xFFFF, "", {5, 104, 95, 116}),
        dialogItem("BUTTON", BS_GROUPBOX, 0xFFFF, "ボタン", {100, 5, 195, 115}),
        dialogItem("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 20, "押す(&P)", {105, 15, 145, 29}),
        dialogItem("BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "OK", {150, 15, 190, 29}),
        dialogItem("BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 21, "チェック", {105, 33, 190, 43}),
        dialogItem("BUTTON", WS_TABSTOP | BS_AUTO3STATE, 22, "三状態", {105, 45, 190, 55}),
        dialogItem("BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 23, "ラジオ１",
                   {105, 57, 190, 67}),
        dialogItem("BUTTON", BS_AUTORADIOBUTTON, 24, "ラジオ２", {105, 69, 190, 79}),
        dialogItem("BUTTON", BS_OWNERDRAW, 25, "", {105, 83, 145, 97}),
        dialogItem("BUTTON", WS_DISABLED | BS_PUSHBUTTON, 26, "無効", {150, 83, 190, 97}),
        dialogItem("BUTTON", WS_DISABLED | BS_AUTOCHECKBOX, 27, "無効", {105, 100, 190, 110}),
        dialogItem("LISTBOX", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 30, "",
                   {200, 5, 295, 55}),
        dialogItem("LISTBOX", WS_TABSTOP | WS_BORDER | LBS_EXTENDEDSEL, 31, "",
                   {200, 60, 295, 100}),
        dialogItem("COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 40, "",
                   {5, 125, 95, 185}),
        dialogItem("COMBOBOX", WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 41, "",
                   {100, 125, 195, 185}),
        dialogItem("COMBOBOX", WS_TABSTOP | CBS_SIMPLE, 42, "", {200, 105, 295, 155}),
        dialogItem("SCROLLBAR", SBS_HORZ, 50, "", {5, 160, 195, 170}),
        dialogItem("SCROLLBAR", SBS_VERT, 51, "", {200, 160, 210, 215}),
        dialogItem("BUTTON", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, "キャンセル",
                   {240, 200, 295, 214}),
    };
    for (uint32_t id : {30u, 31u, 40u, 41u, 42u})
        for (const char* s : {"りんご", "みかん", "ぶどう", "もも", "なし", "かき", "すいか"})
            t.initStrings.emplace_back(id, s);
    return t;
}

class GalleryDialog : public Dialog {
protected:
    bool onInitDialog(HWND, LPARAM) override {
        plat::sendMessage(item(21), BM_SETCHECK, BST_CHECKED);
        plat::sendMessage(item(22), BM_SETCHECK, BST_INDETERMINATE);
        plat::sendMessage(item(23), BM_SETCHECK, BST_CHECKED);
        plat::sendMessage(item(30), LB_SETCURSEL, 2);
        plat::sendMessage(item(31), LB_SETSEL, 1, 0);
        plat::sendMessage(item(31), LB_SETSEL, 1, 2);
        plat::sendMessage(item(40), CB_SETCURSEL, 1);
        plat::sendMessage(item(41), CB_SETCURSEL, 3);
        ScrollInfo si;
        si.fMask = SIF_ALL;
        si.nMax = 99;
        si.nPage = 20;
        si.nPos = 30;
        plat::sendMessage(item(50), SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
        plat::sendMessage(item(51), SBM_SETSCROLLINFO, 1, reinterpret_cast<LPARAM>(&si));
        return true;
    }
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        if (msg == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DrawItemStruct*>(lp);
            d->hDC->fillSolidRect(d->rcItem, rgb(0, 0, 128));
            d->hDC->setTextColor(rgb(255, 255, 0));
            d->hDC->setBkMode(TRANSPARENT);
            Rect r = d->rcItem;
            d->hDC->drawText("自前", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            handled = true;
            return 1;
        }
        return Dialog::onMessage(msg, wp, lp, handled);
    }
};

class WidgetGalleryTest : public WidgetTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        WidgetTest::TearDown();
    }
};

TEST_F(WidgetGalleryTest, EveryControlInOneDialogLooksAsItsReference) {
    GalleryDialog d;
    bool shot = false;
    ModalLoop::setIdleHook([&](HWND dialog) {
        if (shot) return;
        shot = true;
        Ui::pump();
        expectMatchesReference(dialog, "gallery");
        d.endDialog(IDOK);
    });
    EXPECT_EQ(d.runModal(host->handle(), gallery()), IDOK);
    EXPECT_TRUE(shot);
}

TEST_F(WidgetGalleryTest, DroppedComboListLooksAsItsReference) {
    GalleryDialog d;
    bool shot = false;
    ModalLoop::setIdleHook([&](HWND) {
        if (shot) return;
        shot = true;
        sendMessage(d.item(40), CB_SHOWDROPDOWN, 1);
        Ui::pump();
        auto* combo = windowFromHandle(d.item(40));
        const HWND list = dynamic_cast<ComboBox*>(combo)->listWindow();
        expectMatchesReference(list, "combo_dropped");
        d.endDialog(IDOK);
    });
    d.runModal(host->handle(), gallery());
    EXPECT_TRUE(shot);
}

TEST_F(WidgetGalleryTest, MenuBarAndOpenPopupLookAsTheirReferences) {
    HostWindow frame;
    WindowParams p;
    p.style = WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE;
    p.rect = MenuBar::frameRectFor({0, 0, 320, 60});
    p.background = 0x000000;
    ASSERT_TRUE(frame.create(p));
    auto file = Menu::create();
    file->append(MF_STRING, 1, "開く(&O)...\tCtrl+O");
    file->append(MF_STRING | MF_CHECKED, 2, "チェック付き");
    file->append(MF_STRING | MF_GRAYED, 3, "使えない項目");
    file->append(MF_SEPARATOR, 0, {});
    file->append(MF_STRING, 4, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    auto menu = Menu::create();
    menu->appendPopup(file, "ﾌｧｲﾙ(&F)");
    menu->appendPopup(Menu::create(), "オプション(&O)");
    menu->appendPopup(Menu::create(), "ﾍﾙﾌﾟ(&H)");
    MenuBar* bar = MenuBar::attach(frame.handle(), menu);
    ASSERT_TRUE(bar);
    bar->openPopup(0, true);
    pump();
    expectMatchesReference(frame.handle(), "menubar");
    expectMatchesReference(bar->popupWindow(), "menu_popup");
}

TEST_F(WidgetGalleryTest, MessageBoxLooksAsItsReference) {
    bool shot = false;
    ModalLoop::setIdleHook([&](HWND box) {
        if (shot) return;
        shot = true;
        Ui::pump();
        expectMatchesReference(box, "messagebox");
        headless::key(box, 0x0D);
    });
    EXPECT_EQ(MessageBox::show(host->handle(), "セーブデータを上書きしますか？\n元には戻せません。",
                               "確認", MB_YESNO | MB_ICONQUESTION),
              IDYES);
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace plat::test
