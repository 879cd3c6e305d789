/*
 * Shows the versus session as a list of players with three buttons, and carries traffic both ways
 * between the session and the window system. Window messages, the timer and button clicks go down
 * to the attached QVNetPlay or its session; questions, list changes and status changes come back
 * up through the site functions. The list holds no texts of its own: it asks for each cell while
 * drawing, and the answer is read from the session's players at that moment. Without an attached
 * play the window still works, with an empty list and dead buttons.
 */
#include "engine/net/QVNetVersusWnd.h"

#include <cstring>

#include "engine/data/QVDataBlob.h"
#include "engine/select/QVSkinButton.h"
#include "engine/select/QVSkinStyle.h"
#include "foundation/QVMessages.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintContext.h"
#include "platform/ui/Styles.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/widgets/ListViewDefs.h"
#include "platform/ui/widgets/MessageBox.h"

namespace {

constexpr const char* kCaption = "ネット対戦";

}  // namespace

// The play outlives this window's use of it, so it is told to drop the window and handle before
// they go.
QVNetVersusWnd::~QVNetVersusWnd() {
    if (play_) play_->attach(nullptr, 0);
}

bool QVNetVersusWnd::createWnd(plat::HWND parent, const plat::Rect& rect,
                               const std::string& fontName) {
    fontName_ = fontName;
    plat::WindowParams p;
    // Without WS_VISIBLE the window starts hidden; statusChanged calls showHook_ once the player
    // list is reached.
    p.style = plat::WS_CHILD | plat::WS_CLIPCHILDREN | plat::WS_BORDER;
    p.parent = parent;
    p.rect = rect;
    p.id = kWindowId;
    return create(p);
}

// A different play attached earlier is released first, so that only one play refers to this
// window. The handle is passed as it is now, so call this after createWnd. Null detaches and
// empties the list.
void QVNetVersusWnd::attach(QVNetPlay* play) {
    if (play_ && play_ != play) play_->attach(nullptr, 0);
    play_ = play;
    if (play_) play_->attach(this, handle());
    listChanged();
}

void QVNetVersusWnd::setColumns(int columns) {
    // Anything outside 2 to 4 becomes 2. Before the list exists only the number is kept; onCreate
    // calls this again to apply it.
    columns_ = columns >= 2 && columns <= 4 ? columns : 2;
    if (!list_.handle()) return;
    // Deletes column 0 until the list reports failure, which means none are left.
    while (list_.sendMessage(plat::LVM_DELETECOLUMN, 0, 0)) {
    }
    const plat::Rect client = clientRect();
    std::vector<std::string> names = {"名前"};
    if (columns_ >= 3) names.push_back("IPAddress");
    names.push_back("状態");
    if (columns_ == 4) names.push_back("アプリ");
    for (size_t c = 0; c < names.size(); ++c) {
        plat::LvColumn col;
        col.mask = plat::LVCF_WIDTH | plat::LVCF_TEXT;
        // Equal widths by integer division: a client width of 400 with 3 columns gives 133 each
        // and leaves 1 pixel over.
        col.cx = client.width() / columns_;
        col.pszText = names[c].data();
        list_.sendMessage(plat::LVM_INSERTCOLUMNA, static_cast<plat::WPARAM>(c),
                          reinterpret_cast<plat::LPARAM>(&col));
    }
    // More columns get a smaller font: size 18 for 2, 16 for 3, 14 for 4.
    list_.setFont(plat::Font::create((11 - columns_) * 2, plat::FW_NORMAL, "ＭＳ 明朝",
                                     plat::SHIFTJIS_CHARSET),
                  true);
}

int QVNetVersusWnd::onCreate(const plat::WindowParams& params) {
    const int result = plat::Window::onCreate(params);
    if (result < 0) return result;
    const plat::Rect client = clientRect();
    plat::WindowParams lp;
    // LVS_OWNERDATA makes the list ask for texts through LVN_GETDISPINFOA, so listChanged needs to
    // set only the row count.
    lp.style = plat::WS_CHILD | plat::WS_VISIBLE | plat::LVS_REPORT | plat::LVS_OWNERDATA |
               plat::LVS_SINGLESEL | plat::LVS_SHOWSELALWAYS | plat::LVS_NOSORTHEADER;
    lp.parent = handle();
    // The bottom 48 pixels stay free for the buttons, which are 32 high with 8 above and below.
    lp.rect = {0, 0, client.width(), client.height() - 48};
    lp.id = kListId;
    if (!list_.create(lp)) return -1;
    list_.sendMessage(plat::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                      plat::LVS_EX_GRIDLINES | plat::LVS_EX_FULLROWSELECT);
    setColumns(columns_);
    const struct {
        uint32_t id;
        int x;
        const char* text;
    } buttons[3] = {{kRefreshId, 4, "更新"}, {kVersusId, 72, "対戦"}, {kAbortId, 140, "中断"}};
    for (int i = 0; i < 3; ++i) {
        QVSkinStyle style;
        style.faceName = fontName_;
        const plat::Rect r{buttons[i].x, client.height() - 40, buttons[i].x + 64,
                           client.height() - 8};
        buttons_[i] =
            QVSkinButton::createButton(handle(), &r, static_cast<int>(buttons[i].id), &style);
        if (buttons_[i]) buttons_[i]->setCaption(buttons[i].text);
    }
    setTimer(kTimeTimer, 1000);
    return result;
}

void QVNetVersusWnd::onPaint(plat::PaintContext& pc) {
    pc.fillRect(clientRect(), 0);
}

void QVNetVersusWnd::onTimer(uintptr_t id) {
    if (id == kTimeTimer && play_) play_->checkTimes();
}

// Row index of the selection, or -1 when nothing is selected, which is also what pressVersus takes
// as none.
int QVNetVersusWnd::selectedRow() const {
    if (!list_.handle()) return -1;
    return static_cast<int>(plat::sendMessage(list_.handle(), plat::LVM_GETNEXTITEM,
                                              static_cast<plat::WPARAM>(-1), plat::LVNI_SELECTED));
}

std::string QVNetVersusWnd::cellText(int row, int column) const {
    QVNetSession* s = play_ ? play_->session() : nullptr;
    // The list may still ask for a row the session no longer has; such a cell is empty.
    if (!s || row < 0 || row >= static_cast<int>(s->players().size())) return {};
    const QVNetPlayer& p = s->players()[static_cast<size_t>(row)];
    // With two columns the second is the status; with three the address comes between.
    if (column == 0) return p.name;
    if (columns_ == 2) return column == 1 ? p.statusText : std::string();
    switch (column) {
        case 1:
            return p.address;
        case 2:
            return p.statusText;
        case 3:
            return p.gameId;
        default:
            return {};
    }
}

void QVNetVersusWnd::onButton(uint32_t id) {
    QVNetSession* s = play_ ? play_->session() : nullptr;
    if (!s) return;
    if (id == kRefreshId)
        s->pressRefresh();
    else if (id == kVersusId)
        s->pressVersus(selectedRow());
    else if (id == kAbortId)
        s->pressAbort();
}

plat::LRESULT QVNetVersusWnd::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                        bool& handled) {
    switch (msg) {
        case QVNetPlay::kNudgeMessage:
            handled = true;
            if (play_) play_->pumpHub();
            return 0;
        case QVNetPlay::kHttpDoneMessage:
            handled = true;
            if (play_) play_->httpDone();
            return 0;
        case QVNetPlay::kReplayMessage:
            handled = true;
            if (play_) play_->replay();
            return 0;
        // The message hands over the blob in lp, so with no play to take it, it is deleted here.
        case WM_QV_NETSEND:
            handled = true;
            if (play_)
                play_->netSend(wp, reinterpret_cast<QVDataBlob*>(lp));
            else
                delete reinterpret_cast<QVDataBlob*>(lp);
            return 0;
        case WM_QV_NOTIFY:
            if (lp != QVSkinButton::kClicked) return 0;
            handled = true;
            onButton(static_cast<uint32_t>(wp));
            return 0;
        case plat::WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const plat::NmHdr*>(lp);
            if (!hdr || hdr->idFrom != kListId || hdr->code != plat::LVN_GETDISPINFOA) return 0;
            handled = true;
            auto* info = reinterpret_cast<plat::NmLvDispInfo*>(lp);
            if ((info->item.mask & plat::LVIF_TEXT) && info->item.pszText &&
                info->item.cchTextMax > 0) {
                const std::string text = cellText(info->item.iItem, info->item.iSubItem);
                // One byte is kept for the zero: with cchTextMax 260 at most 259 bytes are copied.
                const size_t n =
                    std::min(text.size(), static_cast<size_t>(info->item.cchTextMax - 1));
                std::memcpy(info->item.pszText, text.data(), n);
                info->item.pszText[n] = 0;
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Runs a modal box, during which onMessage can be entered again. Any result but IDYES counts as
// no.
bool QVNetVersusWnd::askYesNo(const std::string& text) {
    return plat::MessageBox::show(handle(), text, kCaption, plat::MB_YESNO) == plat::IDYES;
}

void QVNetVersusWnd::showMessage(const std::string& text) {
    plat::MessageBox::show(handle(), text, kCaption, plat::MB_OK);
}

void QVNetVersusWnd::listChanged() {
    if (!list_.handle()) return;
    QVNetSession* s = play_ ? play_->session() : nullptr;
    const size_t rows = s ? s->players().size() : 0;
    list_.sendMessage(plat::LVM_SETITEMCOUNT, rows, 0);
    // Redrawn even when the count is unchanged, since a name or status text may have changed in
    // place.
    plat::invalidateRect(list_.handle(), nullptr, false);
}

void QVNetVersusWnd::statusChanged(int status) {
    const bool atList = status == QVNetSession::kPlayerList;
    // Only refresh and versus, the first two buttons, depend on the status; abort stays enabled so
    // a negotiation can be broken off.
    for (int i = 0; i < 2; ++i)
        if (buttons_[i]) plat::enableWindow(buttons_[i]->handle(), atList);
    if (atList && !plat::isWindowVisible(handle()) && showHook_) showHook_();
}
