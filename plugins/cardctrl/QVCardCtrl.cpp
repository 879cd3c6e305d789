/*
 * Shows one card of a data tree in a control. setData takes the card, option and format nodes,
 * loadOptions and loadCard turn them into flags, visuals and one item, and drawFrame paints that
 * item into the back buffer which onPaint copies out. Tree changes pass through onNodeChanged to
 * redraw, which first lets failed pictures be tried again; timer ticks go straight to drawFrame.
 * The item is built on nodes of the tree, so it has to be dropped whenever those nodes may be
 * gone.
 */
#include "plugins/cardctrl/QVCardCtrl.h"

#include "datanode/QVDataRoot.h"
#include "datanode/QVNodeWatch.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVMessages.h"
#include "foundation/TextUtil.h"
#include "platform/gfx/TextFlags.h"
#include "platform/text/Cp932.h"
#include "platform/ui/WindowApi.h"
#include "pluginbase/CtrlMessages.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NodePath.h"
#include "pluginbase/NumberHelpers.h"
#include "pluginbase/PictureLoading.h"
#include "plugins/cardvisual/CardTick.h"

namespace {

constexpr int kCardSize = 64;

}  // namespace

// Built afresh for each use so that it carries the current options_. It holds the addresses of
// record_ and cache_, so it must not outlive the control.
QVCardPictureSource QVCardCtrl::pictureSource() {
    return {&record_, parent(), &cache_, (options_ & kDibInQuavel) != 0};
}

bool QVCardCtrl::setData(QVParamSet* set) {
    QVCustomCtrl::setData(set);
    if (!back_.isValid()) back_.create({record_.rect.width(), record_.rect.height()}, 24);
    // The old item goes before the new nodes are looked at. A set without three usable nodes
    // therefore leaves only the background to draw.
    reset();
    if (set && set->size() >= 3 && set->get<QVParamNode>(0) && set->get<QVParamNode>(1) &&
        set->get<QVParamNode>(2)) {
        cardNode_ = set->get<QVParamNode>(0)->node;
        optionNode_ = set->get<QVParamNode>(1)->node;
        formatNode_ = set->get<QVParamNode>(2)->node;
        loadOptions();
        loadCard();
    }
    redraw();
    return false;
}

void QVCardCtrl::reset() {
    item_.reset();
    cache_.clear();
    visuals_.clear();
}

void QVCardCtrl::loadOptions() {
    using plat::text::equalsNoCase;
    QVDataNode* options = optionNode_ ? optionNode_->getFirstChild() : nullptr;
    QVDataNode* formats = formatNode_ ? formatNode_->getFirstChild() : nullptr;
    if (!options || !formats) return;
    visuals_.load(formats);
    // The loop only adds bits, so both masks start from zero; otherwise options of an earlier tree
    // would stay on.
    options_ = 0;
    notify_ = 0;
    for (QVDataNode* c = options->getFirstChild(); c; c = c->getNext()) {
        if (equalsNoCase(c->getName(), "Option") && findChildNode(c, "DibInQuavel"))
            options_ |= kDibInQuavel;
        else if (equalsNoCase(c->getName(), "Notify") && findChildNode(c, "Click"))
            notify_ |= kNotifyClick;
    }
    // Done once in the life of the control, and after the loop, because pictureSource reads
    // kDibInQuavel from options_.
    if (!preloaded_) {
        visuals_.preload(pictureSource());
        preloaded_ = true;
    }
}

void QVCardCtrl::loadCard() {
    using plat::text::equalsNoCase;
    QVDataNode* card = cardNode_ ? cardNode_->getFirstChild() : nullptr;
    QVDataNode* options = optionNode_ ? optionNode_->getFirstChild() : nullptr;
    if (!card || !options || !formatNode_) return;
    watch_.watch(handle(), cardNode_);
    // onNodeChanged compares the path of each notice with this one.
    cardPath_.clear();
    cardNode_->getPath(cardPath_);

    // Stays in force when the card names no format or no entry matches: 64 x 64 at the origin.
    plat::Rect rect{0, 0, kCardSize, kCardSize};
    QVDataNode* formatId = findNodePath(card, "Card/CardVisualFormatId");
    if (formatId) {
        // There is no break, so the last of several matching entries decides.
        for (QVDataNode* f = options->getFirstChild(); f; f = f->getNext()) {
            if (!equalsNoCase(f->getName(), "CardVisualFormat") ||
                !equalsNoCase(f->getValue(), formatId->getValue()))
                continue;
            // Each entry starts from the defaults, so absent values keep them: X 30, Y 40 and
            // Width 32 without a Height give the rectangle 30, 40, 62, 104.
            int x = 0, y = 0, w = kCardSize, h = kCardSize;
            for (QVDataNode* v = f->getFirstChild(); v; v = v->getNext()) {
                const char* name = v->getName();
                if (equalsNoCase(name, "X"))
                    x = toInt(v->getValue());
                else if (equalsNoCase(name, "Y"))
                    y = toInt(v->getValue());
                else if (equalsNoCase(name, "Width"))
                    w = toInt(v->getValue());
                else if (equalsNoCase(name, "Height"))
                    h = toInt(v->getValue());
            }
            // Far off but without overflow, whatever the data gives.
            rect = {clampFar(x), clampFar(y), clampFar(x) + clampFar(w), clampFar(y) + clampFar(h)};
        }
    }
    item_ = std::make_unique<QVCardItem>(card, rect);
    item_->load(QVCardItem::kLoadNodes);
    // This control shows its card whatever the card's CardVisual says.
    item_->flags |= QVCardItem::kShow | QVCardItem::kTextOn;
}

bool QVCardCtrl::redraw() {
    // Something changed: pictures that failed are asked for again.
    cache_.forgetFailures();
    return drawFrame();
}

bool QVCardCtrl::drawFrame() {
    if (!back_.isValid()) return true;
    QVDibDC dc(&back_, nullptr, 0, plat::TRANSPARENT);
    if (!drawBackground(record_, &back_, dc, nullptr)) {
        const plat::Rect all = back_.getRect();
        back_.fillRect(&all, 0);
    }
    bool shown = false;
    if (item_) {
        QVCardDrawTarget target{&back_, &dc, &visuals_, pictureSource()};
        // The result drives the timer below: it runs as long as draw returns true and stops at the
        // first frame that returns false.
        shown = item_->draw(target);
        if (!shown) item_->flags &= ~QVCardItem::kAnimating;
    }
    if (timer_.id() && !shown)
        timer_.stop();
    else if (!timer_.id() && shown && exists())
        timer_.start(handle(), kCardTickMs, QVCtrlTimer::resolutionFor(id()), WM_QV_ANIMETICK);
    invalidate(nullptr, false);
    return true;
}

void QVCardCtrl::onPaint(plat::PaintContext& pc) {
    paintBackBuffer(pc, &back_);
}

// Only the release counts: one outside the client area reports nothing, and the base class gets it
// in either case.
void QVCardCtrl::onLButtonUp(uint32_t keys, plat::Point p) {
    if (clientRect().contains(p) && (notify_ & kNotifyClick)) {
        auto set = std::make_unique<QVParamSet>();
        set->append(std::make_unique<QVParamInt>("Status", 1));
        postCtrlEvent(parent(), WM_QV_NOTIFY, id(), std::move(set));
    }
    QVCustomCtrl::onLButtonUp(keys, p);
}

plat::LRESULT QVCardCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                    bool& handled) {
    if (msg == WM_QV_ANIMETICK) {
        handled = true;
        // Calls drawFrame and not redraw, so a missing picture is not asked for again on every
        // tick.
        timer_.drain([this] { drawFrame(); });
        return 0;
    }
    if (msg == WM_QV_NODECHANGED) {
        handled = true;
        // The message hands over ownership of the notice, which is freed here whatever
        // onNodeChanged does with it.
        std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
        if (notice) onNodeChanged(static_cast<uint32_t>(wp), *notice);
        return 0;
    }
    return QVCustomCtrl::onMessage(msg, wp, lp, handled);
}

// With cardNode_ null, loadCard returns early until setData brings a new card.
void QVCardCtrl::dropTree() {
    timer_.stop();
    watch_.forget();
    item_.reset();
    cardNode_ = nullptr;
}

// The high 16 bits of code are the kind, the low 16 the value code: 0x00000003 is kind 0 with
// value 3 and restarts the animation, while kind 2 is handled as value 2 whatever its low bits.
void QVCardCtrl::onNodeChanged(uint32_t code, const QVNodeWatch& notice) {
    const uint32_t kind = code >> 16;
    // Tested before the path, since a deleted tree concerns the control whichever path the notice
    // carries.
    if ((code & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
        dropTree();
        redraw();
        return;
    }
    if (!compareNodePath(notice.path.c_str(), cardPath_.c_str())) return;
    // Added nodes change nothing the card holds; removed ones may be its own,
    // so the card is read again as on value code 2.
    const uint32_t what = kind == 2 ? 2 : (kind == 0 ? (code & 0xFFFF) : 0);
    switch (what) {
        case 1:
            redraw();
            break;
        case 2:
            // Dropped before loadCard, which can return early and would then leave an item on
            // removed nodes.
            item_.reset();
            cache_.clear();
            loadCard();
            redraw();
            break;
        case 3:
            if (item_) item_->restartAnimation();
            redraw();
            break;
        default:
            break;
    }
}

void QVCardCtrl::onDestroy() {
    timer_.stop();
    watch_.unwatch(handle());
    reset();
    QVCustomCtrl::onDestroy();
}
