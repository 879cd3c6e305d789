// The versus window over the engine's network part: what the list shows in
// each column layout, the buttons and their message boxes, the buttons
// enabled only at the player list, and a request answered in its question box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/QVNetVersusWnd.h"
#include "engine/run/QVGameEngine.h"
#include "engine/select/QVSkinButton.h"
#include "engine/tests/support/NetPlayFixture.h"
#include "foundation/QVMessages.h"
#include "platform/gfx/Font.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"

namespace {

class NetVersusWndTest : public NetPlayFixture {
protected:
    // The peer side makes the connection: its player list has to be set before connectAll, and
    // settle() runs before a test looks at the result. "far" is known only to this side and
    // nothing here connects it, which leaves one connected and one unconnected row.
    void open() {
        ASSERT_TRUE(play().open());
        session().addPlayers({{"peer", kPeer}, {"far", "10.0.0.9"}}, {kMe});
        peer.session.setPlayers({{"host", kMe}, {"peer", kPeer}}, {kPeer});
        ASSERT_TRUE(peer.session.connectAll());
        settle();
    }
    // Asks the list's owner for a cell as the list itself does.
    std::string cell(int row, int column) {
        char buf[64] = {};
        // The window must copy the text into buf, since buf is what is returned. It starts out
        // zeroed, so a request that isn't answered reads as an empty text.
        plat::NmLvDispInfo info;
        info.hdr.hwndFrom = wnd.list().handle();
        info.hdr.idFrom = QVNetVersusWnd::kListId;
        info.hdr.code = plat::LVN_GETDISPINFOA;
        info.item.mask = plat::LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = column;
        info.item.pszText = buf;
        info.item.cchTextMax = sizeof buf;
        wnd.sendMessage(plat::WM_NOTIFY, QVNetVersusWnd::kListId,
                        reinterpret_cast<plat::LPARAM>(&info));
        return buf;
    }
    // Sends the notification a clicked button would send, without going through the mouse, and
    // lets its effects finish before returning.
    void click(uint32_t id) {
        wnd.sendMessage(WM_QV_NOTIFY, id, QVSkinButton::kClicked);
        settle();
    }
};

TEST_F(NetVersusWndTest, TheListShowsEachPlayerInTheChosenColumns) {
    open();
    EXPECT_EQ(wnd.list().sendMessage(plat::LVM_GETITEMCOUNT), 2);
    struct Case {
        int columns;
        std::vector<std::string> row0;
    };
    // The last row asks for 5 columns and expects the same cells as the layout with 2.
    for (const Case& c : std::vector<Case>{{2, {"peer", "接続完了"}},
                                           {3, {"peer", kPeer, "接続完了"}},
                                           {4, {"peer", kPeer, "接続完了", ""}},
                                           {5, {"peer", "接続完了"}}}) {
        wnd.setColumns(c.columns);
        std::vector<std::string> got;
        for (size_t col = 0; col < c.row0.size(); ++col)
            got.push_back(cell(0, static_cast<int>(col)));
        EXPECT_EQ(got, c.row0) << c.columns;
    }
    EXPECT_EQ(cell(1, 0), "far");
    // A row past the end of the list gives an empty text.
    EXPECT_EQ(cell(5, 0), "");
}

// No row is selected, so the click leads only to the box asking to choose an opponent.
TEST_F(NetVersusWndTest, TheVersusButtonNeedsAConnectedSelectedPlayer) {
    open();
    click(QVNetVersusWnd::kVersusId);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "対戦者を選択してください。");
}

TEST_F(NetVersusWndTest, ARequestIsAnsweredInItsBoxAndTheButtonsFollowTheState) {
    open();
    const plat::HWND versus = plat::getDlgItem(wnd.handle(), QVNetVersusWnd::kVersusId);
    const plat::HWND abort = plat::getDlgItem(wnd.handle(), QVNetVersusWnd::kAbortId);
    ASSERT_NE(versus, 0u);
    EXPECT_TRUE(plat::isWindowEnabled(versus));
    // The peer's request arrives here and is answered by the box; the status and both buttons are
    // checked right after it.
    agree();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "peerからの対戦要求");
    EXPECT_EQ(session().status(), QVNetSession::kConnection);
    EXPECT_FALSE(plat::isWindowEnabled(versus));
    EXPECT_TRUE(plat::isWindowEnabled(abort));

    // Abort asks first; No keeps the game.
    answer = plat::IDNO;
    click(QVNetVersusWnd::kAbortId);
    EXPECT_EQ(session().status(), QVNetSession::kConnection);
    answer = plat::IDYES;
    click(QVNetVersusWnd::kAbortId);
    EXPECT_EQ(boxes.back(), "ネット対戦を終了します。");
    EXPECT_EQ(session().status(), QVNetSession::kDisconnected);
}

TEST_F(NetVersusWndTest, TheButtonsTakeTheApplicationsFont) {
    QVNetVersusWnd other;
    ASSERT_TRUE(other.createWnd(frame->handle(), {0, 0, 640, 480}, "ＭＳ 明朝"));
    for (uint32_t id :
         {QVNetVersusWnd::kRefreshId, QVNetVersusWnd::kVersusId, QVNetVersusWnd::kAbortId}) {
        // The cast gives null if the control isn't a skin button, which the next line catches
        // before the font is read.
        auto* button = dynamic_cast<QVSkinButton*>(
            plat::windowFromHandle(plat::getDlgItem(other.handle(), id)));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->font()) << id;
        EXPECT_EQ(button->font()->logFont().lfFaceName, "ＭＳ 明朝") << id;
    }
    // The window is destroyed here, while the local object behind it still exists.
    other.destroyWindow();
}

}  // namespace
