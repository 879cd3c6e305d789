// What the deck control does with the change notices of its tree.
#include "datanode/QVDataRoot.h"
#include "datanode/QVNodeWatch.h"
#include "foundation/QVMessages.h"
#include "platform/text/Format.h"
#include "pluginbase/NodeHelpers.h"
#include "pluginbase/NodePath.h"
#include "plugins/carddeck/QVCardDeckCtrl.h"
#include "plugins/carddeck/QVCardHaveWnd.h"
#include "plugins/cardvisual/CardTick.h"

// Applies card ticks and tree notices to the deck. onMessage owns the notice passed in lp and
// frees it after use; onNodeChanged splits the code into a kind (high 16 bits) and a detail (low
// 16 bits) and drops notices for other decks, and onValueChanged handles kind 0. The outcome is a
// card appended, reloaded or restarted, a plain redraw, or a full reload. redraw serves the Work
// cards, refreshHave the popup.
plat::LRESULT QVCardDeckCtrl::onMessage(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp,
                                        bool& handled) {
    if (msg == WM_QV_ANIMETICK) {
        handled = true;
        timer_.drain([this] { drawFrame(); });
        return 0;
    }
    if (msg == WM_QV_NODECHANGED) {
        handled = true;
        std::unique_ptr<QVNodeWatch> notice(reinterpret_cast<QVNodeWatch*>(lp));
        if (notice) onNodeChanged(static_cast<uint32_t>(wp), *notice);
        return 0;
    }
    return QVCustomCtrl::onMessage(msg, wp, lp, handled);
}

void QVCardDeckCtrl::appendCard(bool have, int index) {
    QVDataNode* list = have ? haveNode_ : workNode_;
    QVDataNode* node =
        findNodePath(list, plat::format(have ? "Have/Card[%d]" : "Work/Card[%d]", index));
    // An index without a node in the tree adds nothing.
    if (node) (have ? have_ : work_).push_back(newCard(node, index));
}

// The tick stops first, then the cards and the pointers into the deck's nodes go, so that no later
// tick draws from a deleted tree.
void QVCardDeckCtrl::dropTree() {
    timer_.stop();
    watch_.forget();
    clearCards();
    deckNode_ = workNode_ = haveNode_ = nullptr;
    workSelect_ = haveSelect_ = haveTitle_ = nullptr;
    if (haveWnd_) haveWnd_->showWindow(plat::SW_HIDE);
}

void QVCardDeckCtrl::onNodeChanged(uint32_t code, const QVNodeWatch& notice) {
    const uint32_t kind = code >> 16, what = code & 0xFFFF;
    // Tested before the path, because a deleted tree concerns the deck whatever node the notice
    // names.
    if ((code & 0xFFFF0000u) == QVDataRoot::kTreeDeleted) {
        dropTree();
        return;
    }
    // Nodes removed elsewhere in the tree may still be this deck's (a removal
    // of all matches names only the first one), so every removal reloads.
    if (kind != 2 && !compareNodePath(notice.path.c_str(), deckPath_.c_str())) return;
    if (kind == 0) {
        onValueChanged(what);
        return;
    }
    if (kind == 1 && what == 2) {
        appendCard(false, static_cast<int>(work_.size()));
        redraw();
    } else if (kind == 1 && what == 3) {
        appendCard(true, static_cast<int>(have_.size()));
        refreshHave();
    } else if (kind == 1 && what >= 1000 && what <= 2999) {
        // Detail 1003 appends Work/Card[3], 2003 appends Have/Card[3].
        appendCard(what >= 2000, static_cast<int>(what % 1000));
        redraw();
        refreshHave();
    } else if (kind == 1 && what != 1) {
        redraw();
        refreshHave();
    } else {
        // Reached by kind 1 with detail 1 and by every removal, since the indices of the remaining
        // cards may have shifted.
        reloadAll();
    }
}

void QVCardDeckCtrl::onValueChanged(uint32_t code) {
    auto loadAll = [](QVCardList& list, int bits) {
        for (auto& card : list) card->load(bits);
    };
    if (code == 1) {
        // A running tick paints the cards itself, so code 1 is dropped then, for the popup too.
        if (timer_.id()) return;
        redraw();
        refreshHave();
    } else if (code == 2) {
        loadAll(work_, QVCardItem::kLoadVisual);
        loadAll(have_, QVCardItem::kLoadVisual);
        redraw();
        refreshHave();
    } else if (code == 3) {
        for (auto& card : work_) card->restartAnimation();
        redraw();
        refreshHave();
    } else if (code == 4) {
        loadAll(work_, QVCardItem::kLoadVisual);
        redraw();
    } else if (code == 5) {
        loadAll(have_, QVCardItem::kLoadVisual);
        refreshHave();
    } else if (code == 6) {
        loadAll(work_, QVCardItem::kLoadTarget);
        redraw();
    } else if (code >= 1000 && code <= 4999) {
        // A code may name a card the deck does not hold: nothing happens then.
        const bool have = code >= 2000 && code < 3000;
        // Code 2005 means held card 5; 1005, 3005 and 4005 all mean work card 5.
        QVCardItem* card = cardWithIndex(have ? have_ : work_, static_cast<int>(code % 1000));
        if (!card) return;
        if (code < 3000) {
            card->load(QVCardItem::kLoadVisual);
            drawAlone(card, have);
        } else {
            // 3000 to 3999 draw the restarted card alone, 4000 to 4999 redraw the whole deck.
            card->restartAnimation();
            if (code < 4000)
                drawAlone(card, false);
            else
                redraw();
        }
    }
}
