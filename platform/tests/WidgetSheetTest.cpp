#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/PropertySheet.h"
#include "platform/ui/widgets/TabControl.h"
#include "support/ReferenceImage.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

DialogTemplate pageTemplate(const char* title, const char* label) {
    DialogTemplate t;
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.cx = 160;
    t.cy = 90;
    t.title = title;
    t.pointSize = 9;
    t.face = "ＭＳ Ｐゴシック";
    t.items = {dialogItem("STATIC", SS_LEFT, 0xFFFF, label, {10, 10, 150, 20}),
               dialogItem("EDIT", WS_TABSTOP | WS_BORDER, 100, "", {10, 25, 150, 37})};
    return t;
}

// Records what the sheet asks of it.
class TestPage : public PropertyPage {
public:
    using PropertyPage::PropertyPage;
    std::vector<std::string> calls;
    bool mayLeave = true;
    bool onSetActive() override {
        calls.push_back("set");
        return true;
    }
    bool onKillActive() override {
        calls.push_back("kill");
        return mayLeave;
    }
    void onOK() override { calls.push_back("ok"); }
    void onCancel() override { calls.push_back("cancel"); }

protected:
    bool onInitDialog(HWND, LPARAM) override {
        calls.push_back("init");
        return true;
    }
};

class WidgetSheetTest : public WidgetTest {
protected:
    void TearDown() override {
        ModalLoop::setIdleHook(nullptr);
        WidgetTest::TearDown();
    }
    // Runs the sheet and calls step once it is shown.
    int32_t run(const std::function<void()>& step) {
        bool done = false;
        ModalLoop::setIdleHook([&](HWND) {
            if (done) return;
            done = true;
            Ui::pump();
            step();
            if (sheet.exists()) sheet.endDialog(99);
        });
        return sheet.doModal(host->handle());
    }
    void press(uint32_t id) { click(sheet.item(id), {5, 5}); }
    void clickTab(int index) {
        const HWND tab = sheet.item(PropertySheet::kTabId);
        Rect r;
        sendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        click(tab, {r.left + 4, r.top + 4});
    }

    TestPage music{pageTemplate("音楽ファイル設定", "BGM")};
    TestPage network{pageTemplate("ネットワーク設定", "プレイヤー")};
    PropertySheet sheet{"オプション設定"};
};

TEST_F(WidgetSheetTest, PagesAreMadeWhenFirstShownAndOnlyThoseMadeHearOK) {
    sheet.addPage(&music);
    sheet.addPage(&network);
    bool networkMadeEarly = true;
    const int32_t r = run([&] {
        networkMadeEarly = network.isCreated();
        EXPECT_TRUE(music.isCreated());
        EXPECT_EQ(sheet.activeIndex(), 0);
        press(IDOK);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_FALSE(networkMadeEarly);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"init", "set", "kill", "ok"}));
    EXPECT_TRUE(network.calls.empty()) << "a page never shown is never told";

    // Both shown: both hear OK, in page order.
    music.calls.clear();
    const int32_t again = run([&] {
        clickTab(1);
        EXPECT_TRUE(network.isCreated());
        EXPECT_EQ(sheet.activeIndex(), 1);
        EXPECT_TRUE(isWindowVisible(network.handle()));
        EXPECT_FALSE(isWindowVisible(music.handle()));
        clickTab(0);
        press(IDOK);
    });
    EXPECT_EQ(again, IDOK);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"init", "set", "kill", "set", "kill", "ok"}))
        << "made once, shown twice";
    EXPECT_EQ(network.calls, (std::vector<std::string>{"init", "set", "kill", "ok"}));
}

TEST_F(WidgetSheetTest, CancelReachesTheMadePagesAndNothingIsKept) {
    sheet.addPage(&music);
    sheet.addPage(&network);
    EXPECT_EQ(run([&] { press(IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"init", "set", "cancel"}));
    EXPECT_TRUE(network.calls.empty());
}

TEST_F(WidgetSheetTest, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
    sheet.addPage(&music);
    sheet.addPage(&network);
    music.mayLeave = false;
    const int32_t r = run([&] {
        clickTab(1);
        EXPECT_EQ(sheet.activeIndex(), 0);
        EXPECT_EQ(sendMessage(sheet.item(PropertySheet::kTabId), TCM_GETCURSEL), 0);
        EXPECT_FALSE(network.isCreated());
        press(IDOK);
        EXPECT_TRUE(sheet.exists()) << "OK waits for the page";
        music.mayLeave = true;
        press(IDOK);
    });
    EXPECT_EQ(r, IDOK);
}

TEST_F(WidgetSheetTest, TheSheetOffersOKAndCancelOnlyAndPlacesPagesInsideTheTabs) {
    sheet.addPage(&music);
    sheet.addPage(&network);
    run([&] {
        EXPECT_NE(sheet.item(IDOK), 0u);
        EXPECT_NE(sheet.item(IDCANCEL), 0u);
        EXPECT_EQ(sheet.item(0x3021), 0u) << "no Apply button";
        EXPECT_EQ(sheet.item(9), 0u) << "no Help button";
        const HWND tab = sheet.item(PropertySheet::kTabId);
        const Rect t = getWindowRect(tab), p = getWindowRect(music.handle());
        EXPECT_GT(p.top, t.top + 10) << "below the tabs";
        EXPECT_GE(p.left, t.left);
        EXPECT_LE(p.right, t.right);
        EXPECT_LE(p.bottom, t.bottom);
        EXPECT_EQ(getParent(music.handle()), sheet.handle());
        expectMatchesReference(sheet.handle(), "sheet");
    });
    EXPECT_EQ(PropertySheet("空").doModal(host->handle()), -1) << "a sheet needs a page";
}

// Centred on its owner, or on the screen without one, as quavel -opt opens it.
TEST_F(WidgetSheetTest, TheSheetIsCentredOnItsOwnerOrOnTheScreen) {
    for (const bool owned : {true, false}) {
        SCOPED_TRACE(owned);
        TestPage page{pageTemplate("音楽ファイル設定", "BGM")};
        PropertySheet alone{"オプション設定"};
        alone.addPage(&page);
        Rect placed;
        ModalLoop::setIdleHook([&](HWND) {
            if (!alone.exists() || !placed.isEmpty()) return;
            placed = getWindowRect(alone.handle());
            alone.endDialog(IDCANCEL);
        });
        alone.doModal(owned ? host->handle() : 0);
        ModalLoop::setIdleHook(nullptr);
        ASSERT_FALSE(placed.isEmpty());
        const Rect around = owned ? getWindowRect(host->handle()) : getWorkArea();
        EXPECT_LE(std::abs((placed.left + placed.right) - (around.left + around.right)), 1);
        EXPECT_LE(std::abs((placed.top + placed.bottom) - (around.top + around.bottom)), 1);
    }
}

TEST_F(WidgetSheetTest, TabsSelectByClickAndKeyAfterAskingTheParent) {
    TabControl* tabs = make<TabControl>(WS_TABSTOP, {10, 10, 300, 150}, 5);
    for (const char* t : {"一", "二", "三"}) {
        TcItem it;
        it.mask = TCIF_TEXT;
        it.pszText = const_cast<char*>(t);
        tabs->sendMessage(TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&it));
    }
    EXPECT_EQ(tabs->sendMessage(TCM_GETCURSEL), 0) << "the first tab is selected";
    std::vector<uint32_t> codes;
    bool refuse = false;
    host->hook = [&](UINT msg, WPARAM, LPARAM lp, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY) return 0;
        handled = true;
        const uint32_t code = reinterpret_cast<const NmHdr*>(lp)->code;
        codes.push_back(code);
        return code == TCN_SELCHANGING && refuse;
    };
    Rect r;
    tabs->sendMessage(TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    click(tabs->handle(), {r.left + 3, r.top + 3});
    EXPECT_EQ(tabs->curSel(), 2);
    EXPECT_EQ(codes, (std::vector<uint32_t>{TCN_SELCHANGING, TCN_SELCHANGE}));
    key(tabs->handle(), VK_RIGHT);
    EXPECT_EQ(tabs->curSel(), 2) << "no tab right of the last";
    key(tabs->handle(), VK_LEFT);
    EXPECT_EQ(tabs->curSel(), 1);
    refuse = true;
    codes.clear();
    key(tabs->handle(), VK_LEFT);
    EXPECT_EQ(tabs->curSel(), 1);
    EXPECT_EQ(codes, (std::vector<uint32_t>{TCN_SELCHANGING}));
    codes.clear();
    EXPECT_EQ(tabs->sendMessage(TCM_SETCURSEL, 0), 1);
    EXPECT_TRUE(codes.empty()) << "the program's choice is not notified";
    tabs->sendMessage(TCM_SETCURSEL, 2);
    tabs->sendMessage(TCM_DELETEITEM, 0);
    EXPECT_EQ(tabs->curSel(), 1) << "the selection moves with its tab";
    Rect area{0, 0, 290, 140};
    tabs->sendMessage(TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&area));
    Rect back = area;
    tabs->sendMessage(TCM_ADJUSTRECT, 1, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back, (Rect{0, 0, 290, 140}));
    EXPECT_GT(area.top, r.bottom);
}

}  // namespace
}  // namespace plat::test
