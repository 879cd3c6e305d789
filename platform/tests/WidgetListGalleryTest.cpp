// The list controls and the address field in one dialog, compared pixel for pixel with a reference
// screenshot made by this renderer.
#include <gtest/gtest.h>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/widgets/AddressField.h"
#include "platform/ui/widgets/Dialog.h"
#include "platform/ui/widgets/DrawItem.h"
#include "platform/ui/widgets/Header.h"
#include "platform/ui/widgets/ImageList.h"
#include "platform/ui/widgets/ListView.h"
#include "platform/ui/widgets/TreeView.h"
#include "support/ReferenceImage.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

DialogTemplate listGallery() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME;
    t.cx = 300;
    t.cy = 200;
    t.title = "一覧";
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.items = {
        dialogItem("SysListView32",
                   WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, "",
                   {5, 5, 145, 95}),
        dialogItem("SysListView32", WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER, 11,
                   "", {150, 5, 295, 95}),
        dialogItem("SysHeader32", HDS_BUTTONS, 12, "", {5, 100, 295, 112}),
        dialogItem("SysTreeView32",
                   WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                   13, "", {5, 117, 145, 195}),
        dialogItem("SysIPAddress32", WS_BORDER, 14, "", {150, 117, 230, 130}),
    };
    return t;
}

void addColumns(HWND list, std::initializer_list<std::pair<const char*, int>> columns) {
    int i = 0;
    for (const auto& [text, width] : columns) {
        LvColumn c;
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = const_cast<char*>(text);
        c.cx = width;
        c.fmt = i == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        sendMessage(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i++),
                    reinterpret_cast<LPARAM>(&c));
    }
}

void addRow(HWND list, int row, std::initializer_list<const char*> texts, int image = 0) {
    int sub = 0;
    for (const char* t : texts) {
        LvItem it;
        it.mask = LVIF_TEXT | LVIF_IMAGE;
        it.iItem = row;
        it.iSubItem = sub;
        it.iImage = image;
        it.pszText = const_cast<char*>(t);
        if (sub++ == 0)
            sendMessage(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
        else
            sendMessage(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&it));
    }
}

class ListGalleryDialog : public Dialog {
public:
    ImageList images{16, 16};

protected:
    bool onInitDialog(HWND, LPARAM) override {
        images.addIcon(BoxIcon::Information);
        images.addIcon(BoxIcon::Warning);
        images.addIcon(BoxIcon::Error);
        const HWND a = item(10);
        addColumns(a, {{"名前", 60}, {"IPAddress", 80}, {"状態", 60}});
        sendMessage(a, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        addRow(a, 0, {"たろう", "192.168.0.2", "接続完了"});
        addRow(a, 1, {"はなこ", "10.0.0.7", "未起動"});
        addRow(a, 2, {"とても長い名前のプレイヤー", "127.0.0.1", "対戦中"});
        LvItem sel;
        sel.state = sel.stateMask = LVIS_SELECTED;
        sendMessage(a, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));

        const HWND b = item(11);
        addColumns(b, {{"行番号", 50}, {"コマンド結果", 120}});
        sendMessage(b, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(&images));
        for (int i = 0; i < 8; ++i)
            addRow(b, i, {std::to_string(i + 1).c_str(), "結果の文"}, i % 3);
        sendMessage(b, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&sel));

        const HWND h = item(12);
        int i = 0;
        for (const char* text : {"左", "中央", "右", "自前"}) {
            HdItem it;
            it.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            it.pszText = const_cast<char*>(text);
            it.cxy = 80;
            it.fmt = (i == 3 ? HDF_OWNERDRAW : HDF_STRING) | (i == 1   ? HDF_CENTER
                                                              : i == 2 ? HDF_RIGHT
                                                                       : HDF_LEFT);
            sendMessage(h, HDM_INSERTITEMA, static_cast<WPARAM>(i++),
                        reinterpret_cast<LPARAM>(&it));
        }
        const HWND tree = item(13);
        auto add = [&](TreeItem parent, const char* text) {
            TvInsertStruct in;
            in.hParent = parent;
            in.item.mask = TVIF_TEXT;
            in.item.pszText = const_cast<char*>(text);
            return static_cast<TreeItem>(
                sendMessage(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
        };
        const TreeItem root = add(TVI_ROOT, "data");
        const TreeItem cards = add(root, "cards");
        add(cards, "card [1]");
        const TreeItem last = add(cards, "card [2]");
        add(last, "rank [5]");
        add(root, "players");
        add(TVI_ROOT, "list");
        sendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root));
        sendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(cards));
        sendMessage(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(last));
        sendMessage(item(14), IPM_SETADDRESS, 0,
                    static_cast<LPARAM>(makeIpAddress(192, 168, 10, 255)));
        return true;
    }
    LRESULT onMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override {
        if (msg == WM_DRAWITEM) {
            // The look of the owner-drawn header items of the program's lists.
            auto* d = reinterpret_cast<DrawItemStruct*>(lp);
            d->hDC->fillSolidRect(d->rcItem, rgb(0, 0, 0));
            d->hDC->setTextColor(rgb(255, 255, 255));
            d->hDC->setBkMode(TRANSPARENT);
            Rect r = d->rcItem;
            d->hDC->drawText("自前", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            handled = true;
            return 1;
        }
        return Dialog::onMessage(msg, wp, lp, handled);
    }
};

class WidgetListGalleryTest : public WidgetTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        WidgetTest::TearDown();
    }
};

TEST_F(WidgetListGalleryTest, ListViewsHeaderTreeAndAddressLookAsTheirReference) {
    ListGalleryDialog d;
    bool shot = false;
    ModalLoop::setIdleHook([&](HWND dialog) {
        if (shot) return;
        shot = true;
        Ui::pump();
        expectMatchesReference(dialog, "lists");
        d.endDialog(IDOK);
    });
    EXPECT_EQ(d.runModal(host->handle(), listGallery()), IDOK);
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace plat::test
