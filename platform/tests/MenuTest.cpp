#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/widgets/Accelerators.h"
#include "platform/ui/widgets/Menu.h"
#include "platform/ui/widgets/MenuBar.h"
#include "support/WidgetFixture.h"

namespace plat::test {
namespace {

constexpr uint32_t kExit = 0xE141, kAbout = 0xE140, kSave = 300, kLocked = 301;

std::shared_ptr<Menu> frameMenu() {
    auto file = Menu::create();
    file->append(MF_STRING, kSave, "保存(&S)\tCtrl+S");
    file->append(MF_STRING | MF_GRAYED, kLocked, "ロック(&L)");
    file->append(MF_SEPARATOR, 0, {});
    file->append(MF_STRING, kExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    auto options = Menu::create();
    auto help = Menu::create();
    help->append(MF_STRING, kAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A)...");
    auto bar = Menu::create();
    bar->appendPopup(file, "ﾌｧｲﾙ(&F)");
    bar->appendPopup(options, "オプション(&O)");
    bar->appendPopup(help, "ﾍﾙﾌﾟ(&H)");
    return bar;
}

TEST(MenuModelTest, ItemsAreFoundByCommandThroughPopupsOrByPosition) {
    auto m = frameMenu();
    EXPECT_EQ(m->text(kExit, MF_BYCOMMAND), "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    EXPECT_EQ(m->text(1, MF_BYPOSITION), "オプション(&O)");
    EXPECT_EQ(m->text(999, MF_BYCOMMAND), "");
    EXPECT_EQ(m->enableItem(kSave, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(m->enableItem(kSave, MF_ENABLED), MF_GRAYED) << "answers the state before";
    EXPECT_EQ(m->enableItem(999, MF_GRAYED), -1);
    EXPECT_EQ(m->checkItem(kAbout, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(m->state(kAbout, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(m->state(0, MF_BYPOSITION) >> 8, 4) << "a pop-up's state carries its item count";
    EXPECT_EQ(m->itemId(0), 0xFFFFFFFFu);
    EXPECT_EQ(m->subMenu(2)->itemId(0), kAbout);
    EXPECT_TRUE(m->remove(kLocked, MF_BYCOMMAND));
    EXPECT_EQ(m->subMenu(0)->count(), 3);
    EXPECT_FALSE(m->appendPopup(m, "self")) << "a menu cannot hold itself";
}

// A menu resource: header, then items (flags, id unless a pop-up, UTF-16 text).
struct MenuBytes {
    std::string s = std::string(4, '\0');
    MenuBytes& u16(uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    MenuBytes& text(const char* ascii) {
        for (const char* p = ascii; *p; ++p) u16(static_cast<uint8_t>(*p));
        return u16(0);
    }
};

TEST(MenuModelTest, MenuResourcesReadWithSeparatorsAndRefuseTruncation) {
    MenuBytes b;
    b.u16(MF_POPUP).text("&File");
    b.u16(0).u16(10).text("&Open");
    b.u16(0).u16(0).text("");
    b.u16(0x80 | MF_GRAYED).u16(11).text("E&xit");
    b.u16(MF_POPUP | 0x80).text("&Help");
    b.u16(0x80).u16(12).text("&About");
    auto m = Menu::parse(b.s);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->count(), 2);
    auto file = m->subMenu(0);
    ASSERT_EQ(file->count(), 3);
    EXPECT_TRUE(file->items()[1].isSeparator());
    EXPECT_TRUE(file->items()[2].isGrayed());
    EXPECT_EQ(m->text(12, MF_BYCOMMAND), "&About");
    for (size_t n = 0; n < b.s.size(); ++n)
        EXPECT_FALSE(Menu::parse(std::string_view(b.s).substr(0, n))) << n;
    // Pop-ups nested past the bound are refused instead of recursing on.
    MenuBytes deep;
    for (int i = 0; i < 40; ++i) deep.u16(MF_POPUP | 0x80).text("x");
    EXPECT_FALSE(Menu::parse(deep.s));
}

class MenuTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        frame = std::make_unique<HostWindow>();
        WindowParams p;
        p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        p.rect = MenuBar::frameRectFor({50, 60, 50 + 640, 60 + 480});
        ASSERT_TRUE(frame->create(p));
        screen = std::make_unique<HostWindow>();
        WindowParams s;
        s.style = WS_CHILD | WS_VISIBLE;
        s.parent = frame->handle();
        s.rect = Rect{0, 0, 640, 480}.offset(0, MenuBar::kBandHeight);
        ASSERT_TRUE(screen->create(s));
        AcceleratorTable keys(
            {{FVIRTKEY | FCONTROL, 'S', kSave}, {FVIRTKEY | FCONTROL, 'L', kLocked}});
        bar = MenuBar::attach(frame->handle(), frameMenu(), keys);
        ASSERT_TRUE(bar);
        setFocus(screen->handle());
        pump();
    }
    std::vector<uint32_t> commands() const {
        std::vector<uint32_t> out;
        for (const Notice& n : frame->notices)
            if (n.msg == WM_COMMAND) out.push_back(n.id | n.code << 16);
        return out;
    }
    Point centre(Rect r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    Point itemPoint(int index) const {
        const HWND popup = bar->popupWindow();
        Rect r{};
        // Items start below the border, one text height + 6 each; separators 9.
        const int h = bar->font()->metrics().tmHeight + 6;
        int y = 3;
        auto m = bar->menu()->subMenu(bar->openIndex());
        for (int i = 0; i < index; ++i)
            y += m->items()[static_cast<size_t>(i)].isSeparator() ? 9 : h;
        r = {3, y, getClientRect(popup).right - 3, y + h};
        return centre(r);
    }

    std::unique_ptr<HostWindow> frame;
    std::unique_ptr<HostWindow> screen;
    MenuBar* bar = nullptr;
};

TEST_F(MenuTest, TheBandSitsAboveAClientAreaOfExactly640By480) {
    EXPECT_EQ(getWindowRect(bar->handle()), (Rect{0, 0, 640, MenuBar::kBandHeight}));
    EXPECT_EQ(getClientRect(frame->handle()).height() - MenuBar::kBandHeight, 480);
    EXPECT_EQ(getWindowRect(screen->handle()),
              (Rect{0, MenuBar::kBandHeight, 640, 480 + MenuBar::kBandHeight}));
    EXPECT_EQ(MenuBar::of(frame->handle()), bar);
    EXPECT_EQ(MenuBar::attach(frame->handle(), frameMenu()), bar)
        << "a second attach replaces the menu";
}

TEST_F(MenuTest, AClickOpensThePopupAndAnItemPostsItsCommandAfterClosing) {
    click(bar->handle(), centre(bar->itemRect(0)));
    ASSERT_EQ(bar->openIndex(), 0);
    const HWND popup = bar->popupWindow();
    ASSERT_TRUE(isWindowVisible(popup));
    EXPECT_EQ(getParent(popup), 0u) << "a pop-up is a window of its own";
    EXPECT_EQ(getWindowRect(popup).top,
              clientToScreen(bar->handle(), {0, bar->itemRect(0).bottom + 1}).y);
    EXPECT_EQ(frame->notices.size(), 0u);
    click(popup, itemPoint(1));  // grayed: nothing, the menu stays
    EXPECT_EQ(bar->openIndex(), 0);
    click(popup, itemPoint(3));
    EXPECT_EQ(bar->openIndex(), -1);
    EXPECT_FALSE(isWindow(popup));
    EXPECT_EQ(commands(), std::vector<uint32_t>{kExit});
    EXPECT_EQ(getFocus(), screen->handle()) << "the keyboard goes back where it was";
}

TEST_F(MenuTest, ItemsAppendedAtRunTimeShowInTheirPopup) {
    bar->menu()->subMenu(1)->append(MF_STRING, 1301, "おまけ");
    bar->menu()->subMenu(1)->append(MF_STRING, 1302, "二つ目");
    int initialised = -1;
    frame->hook = [&](UINT msg, WPARAM, LPARAM lp, bool&) -> LRESULT {
        // The owner may still change the pop-up before it is shown.
        if (msg == WM_INITMENUPOPUP) {
            initialised = static_cast<int>(lp & 0xFFFF);
            bar->menu()->subMenu(1)->enableItem(1301, MF_GRAYED);
        }
        return 0;
    };
    click(bar->handle(), centre(bar->itemRect(1)));
    ASSERT_TRUE(bar->popupWindow());
    EXPECT_EQ(initialised, 1);
    click(bar->popupWindow(), itemPoint(0));
    EXPECT_TRUE(commands().empty()) << "grayed by the owner just now";
    click(bar->popupWindow(), itemPoint(1));
    EXPECT_EQ(commands(), std::vector<uint32_t>{1302});
    EXPECT_EQ(bar->menu()->text(1301, MF_BYCOMMAND), "おまけ");
}

TEST_F(MenuTest, PressingOutsideClosesAndMovingAlongTheBarSwitchesPopups) {
    click(bar->handle(), centre(bar->itemRect(0)));
    const HWND first = bar->popupWindow();
    headless::mouseMove(bar->handle(), centre(bar->itemRect(2)));
    pump();
    EXPECT_EQ(bar->openIndex(), 2);
    EXPECT_FALSE(isWindow(first));
    click(screen->handle(), {300, 300});
    EXPECT_EQ(bar->openIndex(), -1);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, KeyboardOpensWithAltAndMnemonicMovesAndChooses) {
    // A key pressed in the frame's focused child reaches the bar first.
    headless::keyDown(screen->handle(), 'F', 1, MOD_ALT);
    pump();
    ASSERT_EQ(bar->openIndex(), 0);
    EXPECT_EQ(getFocus(), bar->handle());
    key(bar->handle(), VK_RIGHT);
    EXPECT_EQ(bar->openIndex(), 1);
    key(bar->handle(), VK_LEFT);
    key(bar->handle(), VK_DOWN);  // from Save to the grayed Lock
    key(bar->handle(), VK_RETURN);
    EXPECT_EQ(bar->openIndex(), 0) << "a grayed item is not chosen";
    key(bar->handle(), VK_ESCAPE);
    EXPECT_EQ(bar->openIndex(), -1);
    EXPECT_EQ(getFocus(), screen->handle());
    EXPECT_TRUE(MenuBar::translateKey(screen->handle(), WM_SYSKEYDOWN, 'H'));
    type(bar->handle(), "a");
    pump();
    EXPECT_EQ(commands(), std::vector<uint32_t>{kAbout});
}

// Alt pressed and released alone selects the first title without opening it;
// Left and Right move the selection, Down, Enter or a mnemonic opens a menu.
// Alt with another key, or a click while it is held, is no bare Alt, and the
// release of an Alt that closed the menu does not select again.
TEST_F(MenuTest, AltAloneSelectsTheFirstTitleAndDownEnterOrALetterOpensAMenu) {
    auto alt = [&](bool down) {
        if (down)
            headless::keyDown(getFocus(), VK_MENU, 1, MOD_ALT);
        else
            headless::keyUp(getFocus(), VK_MENU);
        pump();
    };
    alt(true);
    EXPECT_EQ(bar->openIndex(), -1) << "the press alone does nothing yet";
    alt(false);
    EXPECT_EQ(bar->openIndex(), 0);
    EXPECT_EQ(bar->popupWindow(), 0u);
    EXPECT_EQ(getFocus(), bar->handle());
    key(bar->handle(), VK_RIGHT);
    EXPECT_EQ(bar->openIndex(), 1);
    EXPECT_EQ(bar->popupWindow(), 0u);
    key(bar->handle(), VK_LEFT);
    key(bar->handle(), VK_DOWN);
    EXPECT_EQ(bar->openIndex(), 0);
    EXPECT_NE(bar->popupWindow(), 0u);
    alt(true);  // Alt in the open menu closes it
    EXPECT_EQ(bar->openIndex(), -1);
    EXPECT_EQ(getFocus(), screen->handle());
    alt(false);
    EXPECT_EQ(bar->openIndex(), -1) << "the release of the closing Alt selects nothing";

    alt(true);
    alt(false);
    key(bar->handle(), VK_RETURN);
    EXPECT_EQ(bar->openIndex(), 0);
    EXPECT_NE(bar->popupWindow(), 0u);
    key(bar->handle(), VK_ESCAPE);
    alt(true);
    alt(false);
    type(bar->handle(), "h");
    pump();
    EXPECT_EQ(bar->openIndex(), 2);
    EXPECT_NE(bar->popupWindow(), 0u);
    key(bar->handle(), VK_ESCAPE);

    // Alt+F, released in any order: the File menu stays open.
    alt(true);
    headless::keyDown(screen->handle(), 'F', 1, MOD_ALT);
    pump();
    alt(false);
    headless::keyUp(getFocus(), 'F');
    pump();
    EXPECT_EQ(bar->openIndex(), 0);
    EXPECT_NE(bar->popupWindow(), 0u);
    key(bar->handle(), VK_ESCAPE);
    // A click while Alt is held.
    alt(true);
    click(screen->handle(), {300, 300});
    alt(false);
    EXPECT_EQ(bar->openIndex(), -1);
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuTest, AcceleratorsPostCommandsUnlessTheirItemIsGrayed) {
    headless::keyDown(screen->handle(), VK_CONTROL);
    pump();
    EXPECT_TRUE(MenuBar::translateKey(screen->handle(), WM_KEYDOWN, 'S'));
    EXPECT_TRUE(MenuBar::translateKey(screen->handle(), WM_KEYDOWN, 'L'))
        << "taken, but gives nothing";
    EXPECT_FALSE(MenuBar::translateKey(screen->handle(), WM_KEYDOWN, 'Q'));
    headless::keyUp(screen->handle(), VK_CONTROL);
    pump();
    EXPECT_FALSE(MenuBar::translateKey(screen->handle(), WM_KEYDOWN, 'S')) << "without Ctrl";
    EXPECT_EQ(commands(), std::vector<uint32_t>{kSave | 1u << 16});
}

TEST(AcceleratorTableTest, ResourceEntriesEndAtTheLastFlag) {
    std::string b;
    auto entry = [&](uint16_t flags, uint16_t key, uint16_t cmd) {
        for (uint16_t v : {flags, key, cmd, static_cast<uint16_t>(0)}) {
            b.push_back(static_cast<char>(v & 0xFF));
            b.push_back(static_cast<char>(v >> 8));
        }
    };
    entry(FVIRTKEY | FCONTROL, 'S', 5);
    entry(FVIRTKEY | 0x80, VK_F1, 6);
    auto t = AcceleratorTable::parse(b);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->entries().size(), 2u);
    EXPECT_EQ(t->entries()[1].cmd, 6);
    EXPECT_FALSE(AcceleratorTable::parse(b.substr(0, 15))) << "the last entry is cut";
    EXPECT_FALSE(AcceleratorTable::parse(b.substr(0, 8))) << "no entry says it is the last";
}

}  // namespace
}  // namespace plat::test
