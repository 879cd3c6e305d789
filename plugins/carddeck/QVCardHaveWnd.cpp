#include "plugins/carddeck/QVCardHaveWnd.h"

#include "foundation/QVDibDC.h"
#include "platform/gfx/TextFlags.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "plugins/carddeck/QVCardDeckCtrl.h"

namespace {

// Popup, caption, system menu, minimize box; the caption follows the game's.
constexpr uint32_t kStyle = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU |
                            plat::WS_MINIMIZEBOX | plat::MFS_SYNCACTIVE | plat::MFS_4THICKFRAME;
// How far right of the deck the popup sits when it goes below it.
constexpr int kShift = 12;

}  // namespace

QVCardHaveWnd::~QVCardHaveWnd() {
    back_.destroy();
    destroyWindow();
}

bool QVCardHaveWnd::create(const std::string& title) {
    const plat::Rect& deck = deck_.record_.rect;
    const plat::Point at = plat::clientToScreen(deck_.parent(), {deck.left, deck.top});
    // The window system adds the frame and caption around this client area.
    plat::Rect r{at.x, at.y, at.x + deck.width(), at.y + deck.height()};
    if (r.bottom + r.height() < plat::getWorkArea().bottom) r = r.offset(kShift, r.height());
    if (!createFrame(deck_.handle(), title, kStyle, r)) return false;
    // Closing belongs to the deck: the window goes with it.
    enableClose(false);
    return true;
}

int QVCardHaveWnd::onCreate(const plat::WindowParams& params) {
    const int result = MiniFrame::onCreate(params);
    if (result < 0) return result;
    if (!back_.isValid()) {
        back_.create({params.rect.width(), params.rect.height()}, 24);
        const plat::Rect all = back_.getRect();
        back_.fillRect(&all, 0);
        invalidate(nullptr, false);
    }
    return result;
}

void QVCardHaveWnd::refresh() {
    if (!isVisible()) showWindow(plat::SW_SHOWNA);
    if (!back_.isValid()) return;
    const plat::Rect all = back_.getRect();
    back_.fillRect(&all, 0);
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    deck_.drawCards(deck_.have_, back_, dc, deck_.haveSelect_, false);
    invalidate(nullptr, false);
}

void QVCardHaveWnd::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &back_);
}

// Unlike the deck, the popup takes input while the card tick runs.
void QVCardHaveWnd::onLButtonDown(uint32_t, plat::Point p) {
    if (!(deck_.options_ & QVCardDeckCtrl::kHaveDragDrop) || deck_.have_.empty()) return;
    QVCardItem* card = QVCardDeckCtrl::cardAt(deck_.have_, p);
    if (!card) return;
    deck_.select(card, deck_.haveSelect_);
    deck_.drag_ |= QVCardDeckCtrl::kDraggingHave;
    refresh();
    plat::setCapture(handle());
}

void QVCardHaveWnd::onMouseMove(uint32_t, plat::Point p) {
    if (!(deck_.drag_ & QVCardDeckCtrl::kDraggingHave) || !deck_.selected_) return;
    deck_.snap(deck_.selected_, p);
    refresh();
}

void QVCardHaveWnd::onLButtonUp(uint32_t keys, plat::Point p) {
    if ((deck_.drag_ & QVCardDeckCtrl::kDraggingHave) && deck_.selected_) {
        deck_.snap(deck_.selected_, p);
        deck_.drag_ &= ~QVCardDeckCtrl::kDraggingHave;
        plat::releaseCapture();
    } else if (QVCardItem* card = QVCardDeckCtrl::cardAt(deck_.have_, p)) {
        deck_.select(card, deck_.haveSelect_);
    } else {
        MiniFrame::onLButtonUp(keys, p);
        return;
    }
    refresh();
    deck_.postClick(deck_.selected_, true);
}
