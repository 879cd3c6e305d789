// Selection, dragging and the click reports of the deck control.
#include "datanode/QVDataNode.h"
#include "foundation/QVMessages.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "plugins/carddeck/QVCardDeckCtrl.h"

// Mouse input becomes a selection, a drag on the grid and a click report. A press marks the drag
// in drag_ and captures the mouse, moves snap the selected card and redraw, and the release snaps
// it once more, clears the mark and posts the report. While the card tick runs, these handlers
// leave the cards alone. The held-cards window calls the same helpers for its own cards.
QVCardItem* QVCardDeckCtrl::cardAt(QVCardList& list, plat::Point p) {
    // The card drawn last lies on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->contains(p)) return it->get();
    return nullptr;
}

// Looks for the card's own index, not its place in the list; nullptr means no card has it.
QVCardItem* QVCardDeckCtrl::cardWithIndex(QVCardList& list, int index) {
    for (auto& card : list)
        if (card->index == index) return card.get();
    return nullptr;
}

// card must not be null. With kHideSelect or no node the tree keeps its old index, but selected_
// still changes, so drags and reports go on working.
void QVCardDeckCtrl::select(QVCardItem* card, QVDataNode* selectNode) {
    // The tree is written without telling its watchers.
    if (!(options_ & kHideSelect) && selectNode)
        selectNode->setValue(plat::format("%d", card->index).c_str());
    selected_ = card;
}

void QVCardDeckCtrl::snap(QVCardItem* card, plat::Point p) const {
    // A grid below 1 places the card where the mouse is.
    const int grid = grid_ < 1 ? 1 : grid_;
    // The division drops the remainder: on a grid of 16, (75, 50) becomes (64, 48).
    const int x = p.x / grid * grid, y = p.y / grid * grid;
    card->rect = card->rect.offset(x - card->rect.left, y - card->rect.top);
}

void QVCardDeckCtrl::postClick(QVCardItem* card, bool have) {
    if (!card || !(notify_ & kNotifyClick)) return;
    auto set = std::make_unique<QVParamSet>();
    if (have)
        set->append(std::make_unique<QVParamInt>("Status", doubleClick_ ? 4 : 2));
    else if (options_ & kNotifyString)
        set->append(std::make_unique<QVParamString>("Status", doubleClick_ ? "DblClick" : "Click"));
    else
        set->append(std::make_unique<QVParamInt>("Status", doubleClick_ ? 3 : 1));
    set->append(std::make_unique<QVParamInt>("SelNo", card->index));
    set->append(std::make_unique<QVParamInt>("x", card->rect.left));
    set->append(std::make_unique<QVParamInt>("y", card->rect.top));
    postCtrlEvent(parent(), WM_QV_NOTIFY, id(), std::move(set));
}

void QVCardDeckCtrl::onLButtonDblClk(uint32_t, plat::Point) {
    // The second press of a double click arrives here, not in onLButtonDown, so the flag must last
    // until the release reports it.
    doubleClick_ = true;
    plat::setCapture(handle());
}

void QVCardDeckCtrl::onLButtonDown(uint32_t, plat::Point p) {
    if (!(options_ & kDragDrop) || timer_.id() || work_.empty()) return;
    QVCardItem* card = cardAt(work_, p);
    if (!card) return;
    select(card, workSelect_);
    drag_ |= kDraggingWork;
    redraw();
    plat::setCapture(handle());
}

void QVCardDeckCtrl::onMouseMove(uint32_t, plat::Point p) {
    if (!(drag_ & kDraggingWork) || timer_.id() || !selected_) return;
    snap(selected_, p);
    redraw();
}

void QVCardDeckCtrl::onLButtonUp(uint32_t, plat::Point p) {
    if (!timer_.id()) {
        bool report = true;
        if ((drag_ & kDraggingWork) && selected_) {
            snap(selected_, p);
            drag_ &= ~kDraggingWork;
        } else if (QVCardItem* card = cardAt(work_, p)) {
            select(card, workSelect_);
        } else {
            report = false;
        }
        if (report) {
            redraw();
            postClick(selected_, false);
        }
    }
    // Cleared even while the tick runs, or the next single click would be reported as a double
    // one.
    doubleClick_ = false;
    plat::releaseCapture();
}
