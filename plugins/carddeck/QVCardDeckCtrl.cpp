/*
 * Draws a deck of cards from a data tree: the work cards into the control's own back buffer, the
 * held cards into a popup window. loadOptions has to run before loadCards, because the card size
 * and the flag that hides the popup come from the options. drawCards serves both lists, and it
 * also starts and stops the one timer they share. The lists own their cards, which are built on
 * tree nodes, so clearCards comes before each new reading of the tree.
 */
#include "plugins/carddeck/QVCardDeckCtrl.h"

#include <algorithm>

#include "datanode/QVDataNode.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Cp932.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/PictureLoading.h"
#include "plugins/carddeck/QVCardHaveWnd.h"
#include "plugins/cardvisual/CardTick.h"

namespace {

// Used for the frame round the selected card when no selection picture is loaded.
constexpr plat::ColorRef kFrameLight = plat::rgb(255, 162, 255);
constexpr plat::ColorRef kFrameDark = plat::rgb(204, 0, 204);
constexpr int kFrameMargin = 3;
// Selection sizes smaller than this are ignored.
constexpr int kMinSelectSize = 16;

// The order among equal values is not fixed. Cards are numbered before they are sorted, so index
// still tells their place in the tree.
void sortByZOrder(QVCardList& list) {
    // Higher values are drawn first and lie underneath.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->zOrder > b->zOrder; });
}

}  // namespace

// The caller's record is changed first and then copied, so record_ carries the flag and the
// picture too. The pointer is good only as long as this control lives, and the picture has no
// content until setData creates it.
QVCardDeckCtrl::QVCardDeckCtrl(QVCustomCtrlInfo& record) {
    record.flags |= QVCustomCtrlInfo::kLendsPicture;
    record.picture = &back_;
    record_ = record;
}

// Defined here because deleting the popup through its unique_ptr needs the complete type of
// QVCardHaveWnd.
QVCardDeckCtrl::~QVCardDeckCtrl() = default;

QVCardPictureSource QVCardDeckCtrl::pictureSource() {
    return {&record_, parent(), &cache_, (options_ & kDibInQuavel) != 0};
}

bool QVCardDeckCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!back_.isValid()) back_.create({record_.rect.width(), record_.rect.height()}, 24);
    // An unusable set leaves the present deck, its cards and its watch as they are.
    if (!set || set->size() < 3 || !set->get<QVParamNode>(0) || !set->get<QVParamNode>(1) ||
        !set->get<QVParamNode>(2))
        return false;
    clearCards();
    deckNode_ = set->get<QVParamNode>(0)->node;
    optionNode_ = set->get<QVParamNode>(1)->node;
    formatNode_ = set->get<QVParamNode>(2)->node;
    if (optionNode_ && formatNode_) loadOptions();
    if (deckNode_) {
        loadCards();
        watch_.watch(handle(), deckNode_);
    } else {
        watch_.unwatch(handle());
    }
    redraw();
    // The held cards show with the deck, not only after the first change.
    refreshHave();
    return false;
}

// selected_ is set to null before the lists free their cards, so it cannot be left on one of them.
// The popup window and the node pointers stay.
void QVCardDeckCtrl::clearCards() {
    selected_ = nullptr;
    drag_ = 0;
    work_.clear();
    have_.clear();
    cache_.clear();
    visuals_.clear();
}

void QVCardDeckCtrl::loadOptions() {
    using plat::text::equalsNoCase;
    QVDataNode* options = optionNode_ ? optionNode_->getFirstChild() : nullptr;
    QVDataNode* formats = formatNode_ ? formatNode_->getFirstChild() : nullptr;
    QVDataNode* deck = deckNode_ ? deckNode_->getFirstChild() : nullptr;
    if (!options || !formats || !deck) return;
    visuals_.load(formats);
    QVDataNode* formatId = findChildNode(deck, "CardVisualFormatId");
    // Flags are only added below, so they start from zero. Card sizes are not reset and keep their
    // value when the new entry does not name them.
    options_ = 0;
    notify_ = 0;
    for (QVDataNode* entry = options->getFirstChild(); entry; entry = entry->getNext()) {
        const char* name = entry->getName();
        if (equalsNoCase(name, "Option")) {
            readOption(entry);
        } else if (equalsNoCase(name, "Notify")) {
            if (findChildNode(entry, "Click")) notify_ |= kNotifyClick;
            if (findChildNode(entry, "TimerComplete")) notify_ |= kNotifyTimerComplete;
        } else if (equalsNoCase(name, "CardVisualFormat") && formatId &&
                   equalsNoCase(entry->getValue(), formatId->getValue())) {
            // DefaultMove goes into a static member of QVCardItem, so it is shared by the cards of
            // all decks and not kept per control.
            for (QVDataNode* c = entry->getFirstChild(); c; c = c->getNext()) {
                const int16_t v = static_cast<int16_t>(toInt(c->getValue()));
                if (equalsNoCase(c->getName(), "Width"))
                    cardWidth_ = v;
                else if (equalsNoCase(c->getName(), "Height"))
                    cardHeight_ = v;
                else if (equalsNoCase(c->getName(), "DefaultMove"))
                    QVCardItem::defaultMove = v;
            }
        }
    }
    // Runs once per control, after the loop has settled kDibInQuavel, which pictureSource passes
    // on.
    if (!preloaded_) {
        QVCardPictureSource source = pictureSource();
        visuals_.preload(source);
        preloaded_ = true;
    }
}

// Adds to options_ without clearing it, so several Option entries add up; loadOptions does the
// clearing.
void QVCardDeckCtrl::readOption(QVDataNode* entry) {
    using plat::text::equalsNoCase;
    static constexpr struct {
        const char* key;
        uint32_t bit;
    } kBits[] = {{"SelectInFrame", kSelectInFrame},
                 {"HideSelect", kHideSelect},
                 {"HideHaveWindow", kHideHaveWindow},
                 {"DibInQuavel", kDibInQuavel},
                 {"DragDrop", kDragDrop},
                 {"HaveDragDrop", kHaveDragDrop}};
    for (QVDataNode* c = entry->getFirstChild(); c; c = c->getNext()) {
        const char* name = c->getName();
        const char* value = c->getValue();
        // The presence of the entry sets the bit; its value is not looked at.
        for (const auto& b : kBits)
            if (equalsNoCase(name, b.key)) options_ |= b.bit;
        if (equalsNoCase(name, "NotifyStatus") && equalsNoCase(value, "string")) {
            options_ |= kNotifyString;
        } else if (equalsNoCase(name, "SelectImage")) {
            loadPicture(&selectPicture_, value, record_.imageResourceType.c_str(),
                        record_.imagePlugin, record_.resourceModule, parent());
        } else if (equalsNoCase(name, "SelectWidth") || equalsNoCase(name, "SelectHeight")) {
            // A size of 15 is skipped and the former one stays; 16 is accepted.
            const int size = toInt(value);
            if (size < kMinSelectSize) continue;
            (equalsNoCase(name, "SelectWidth") ? selectWidth_ : selectHeight_) =
                static_cast<int16_t>(size);
        } else if (equalsNoCase(name, "Grid")) {
            grid_ = static_cast<int16_t>(toInt(value));
        }
    }
}

// index is the card's place among the Card nodes of its list, counted from 0. drawCards compares
// it with the selected index read from the tree.
std::unique_ptr<QVCardItem> QVCardDeckCtrl::newCard(QVDataNode* node, int index) {
    auto card = std::make_unique<QVCardItem>(node, plat::Rect{0, 0, cardWidth_, cardHeight_});
    card->load(QVCardItem::kLoadNodes | QVCardItem::kLoadVisual);
    card->index = static_cast<int16_t>(index);
    return card;
}

void QVCardDeckCtrl::loadCards() {
    using plat::text::equalsNoCase;
    QVDataNode* deck = deckNode_ ? deckNode_->getFirstChild() : nullptr;
    if (!deck) return;
    deckPath_.clear();
    deck->getPath(deckPath_);
    // A first deck gets its index written out, so a path ending in QVCardDeck becomes
    // QVCardDeck[0].
    if (deck->getIndex() == 0) deckPath_ += "[0]";
    workNode_ = findChildNode(deck, "Work");
    // Cleared ahead of the early returns below, so that no pointer into a former tree survives
    // when the new one lacks these nodes.
    haveNode_ = nullptr;
    workSelect_ = haveSelect_ = haveTitle_ = nullptr;
    if (!workNode_) return;
    workSelect_ = findNodePath(workNode_, "Work/SelectCardIndex");
    int n = 0;
    // Only Card nodes advance n, so a SelectCardIndex node between them leaves no gap in the
    // numbering.
    for (QVDataNode* c = workNode_->getFirstChild(); c; c = c->getNext())
        if (equalsNoCase(c->getName(), "Card")) work_.push_back(newCard(c, n++));
    sortByZOrder(work_);

    QVDataNode* have = findChildNode(deck, "Have");
    // With the popup hidden, have_ stays empty and haveNode_ null.
    if (!have || (options_ & kHideHaveWindow)) return;
    haveNode_ = have;
    n = 0;
    for (QVDataNode* c = have->getFirstChild(); c; c = c->getNext()) {
        const char* name = c->getName();
        if (equalsNoCase(name, "Card"))
            have_.push_back(newCard(c, n++));
        else if (equalsNoCase(name, "SelectCardIndex"))
            haveSelect_ = c;
        else if (equalsNoCase(name, "Title"))
            haveTitle_ = c;
    }
    // The window is kept across reloads, so the title is read only when it is created. If creation
    // fails, haveWnd_ is null again, which the other methods check for.
    if (!haveWnd_) {
        haveWnd_ = std::make_unique<QVCardHaveWnd>(*this);
        if (!haveWnd_->create(haveTitle_ ? haveTitle_->getValue() : "")) haveWnd_.reset();
    }
    sortByZOrder(have_);
}

// Follows the order of setData but keeps the node pointers and the watch.
void QVCardDeckCtrl::reloadAll() {
    clearCards();
    loadOptions();
    loadCards();
    redraw();
    refreshHave();
}

bool QVCardDeckCtrl::redraw() {
    // Something changed: pictures that failed are asked for again.
    cache_.forgetFailures();
    return drawFrame();
}

// Covers the work cards only; the popup is drawn through refreshHave or drawAlone.
bool QVCardDeckCtrl::drawFrame() {
    if (!deckNode_ || !back_.isValid()) return false;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    if (!drawBackground(record_, &back_, dc, nullptr)) {
        const plat::Rect all = back_.getRect();
        back_.fillRect(&all, 0);
    }
    drawCards(work_, back_, dc, workSelect_, true);
    invalidate(nullptr, false);
    return true;
}

void QVCardDeckCtrl::drawCards(QVCardList& list, QVDib& picture, plat::DeviceContext& dc,
                               QVDataNode* selectNode, bool timerHandling) {
    // Indices start at 0, so -1 matches no card and none is marked.
    int selected = -1;
    if (!(options_ & kHideSelect) && selectNode) selected = toInt(selectNode->getValue());
    bool active = false;
    // All cards are stepped before the first is drawn. The |= does not short-circuit, so each card
    // moves on even when an earlier one is already active.
    for (auto& card : list) active |= card->step();

    QVCardDrawTarget target{&picture, &dc, &visuals_, pictureSource()};
    auto drawOne = [&](QVCardItem& card) {
        if (card.draw(target))
            active = true;
        else
            card.flags &= ~QVCardItem::kAnimating;
    };
    // The selected card is held back and drawn after the others, so it lies on top whatever its
    // zOrder.
    QVCardItem* last = nullptr;
    for (auto& card : list) {
        if (card->index == selected)
            last = card.get();
        else
            drawOne(*card);
    }
    if (last) {
        const plat::Rect& r = last->rect;
        if (selectPicture_.isValid()) {
            const plat::Point from{0, 0}, to{r.left, r.top};
            const plat::Size size = selectPicture_.getSize();
            picture.copy(&selectPicture_, &from, &to, &size);
        } else {
            // The frame takes the selection size, not the card's own. With a card at 10, 20 and a
            // selection of 64 x 64 it spans 7, 17 to 77, 87, or 10, 20 to 74, 84 with
            // kSelectInFrame.
            const int m = (options_ & kSelectInFrame) ? 0 : kFrameMargin;
            dc.draw3dRect(
                {r.left - m, r.top - m, r.left + selectWidth_ + m, r.top + selectHeight_ + m},
                kFrameLight, kFrameDark);
        }
        // Drawn after its marker, so the card covers the marker where they overlap.
        drawOne(*last);
    }
    if (!timerHandling) return;
    if (!timer_.id() && active) {
        timer_.start(handle(), kCardTickMs, QVCtrlTimer::resolutionFor(id()), WM_QV_ANIMETICK);
    } else if (timer_.id() && !active) {
        // The report belongs to the change from running to stopped; a draw with nothing moving and
        // no timer sends none.
        timer_.stop();
        if (notify_ & kNotifyTimerComplete) {
            auto set = std::make_unique<QVParamSet>();
            if (options_ & kNotifyString)
                set->append(std::make_unique<QVParamString>("Status", "TimerComplete"));
            else
                set->append(std::make_unique<QVParamInt>("Status", 16));
            postCtrlEvent(parent(), WM_QV_NOTIFY, id(), std::move(set));
        }
    }
}

// Redraws the surface one card lies on, without waiting for a tick. It does nothing for a null
// card or while the timer runs.
void QVCardDeckCtrl::drawAlone(QVCardItem* card, bool have) {
    if (!card || timer_.id()) return;
    cache_.forgetFailures();
    // A held card without a usable popup falls back to the deck's own buffer, and then the work
    // cards are drawn.
    const bool inPopup = have && haveWnd_ && haveWnd_->backBuffer().isValid();
    QVDib& picture = inPopup ? haveWnd_->backBuffer() : back_;
    if (!picture.isValid()) return;
    QVDibDC dc(&picture, nullptr, 0, plat::TRANSPARENT);
    // Only the card's area inside the picture is erased. The whole list is drawn afterwards, which
    // brings back neighbours that overlap it.
    const plat::Rect clip = card->rect.intersect(picture.getRect());
    // The popup has no background of its own: it is black.
    if (inPopup || !drawBackground(record_, &picture, dc, &clip)) picture.fillRect(&clip, 0);
    if (inPopup) {
        drawCards(have_, picture, dc, haveSelect_, true);
        haveWnd_->invalidate(nullptr, false);
    } else {
        drawCards(work_, picture, dc, workSelect_, true);
        invalidate(nullptr, false);
    }
}

void QVCardDeckCtrl::refreshHave() {
    if (haveWnd_ && haveWnd_->backBuffer().isValid()) haveWnd_->refresh();
}

void QVCardDeckCtrl::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &back_);
}

void QVCardDeckCtrl::onDestroy() {
    // The popup was created with a reference to this control, so it goes first, while the cards
    // and the buffer still exist.
    if (haveWnd_) haveWnd_->destroyWindow();
    haveWnd_.reset();
    timer_.stop();
    watch_.unwatch(handle());
    clearCards();
    QVCustomCtrl::onDestroy();
}
